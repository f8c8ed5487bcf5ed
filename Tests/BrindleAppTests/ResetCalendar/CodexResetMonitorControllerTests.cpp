/*
 * Tests CodexResetMonitorController against a LoopbackHttpServer, with time driven by a
 * ManualScheduler. `check` takes an optional cache and calls back with a CheckResult. Depending on
 * freshness and any booked pause, it serves the cache unchanged, refuses without a request, or
 * sends a GET, conditional when the cache has an entity tag from the same address. Failures book a
 * pause, exposed by `retryAfter`, and `lastRequestAt` records each request time. The fixture
 * helpers count server requests around each check to tell apart a served cache, a refusal and a
 * real transfer.
 */
#include "BrindleApp/ResetCalendar/CodexResetMonitorController.h"

#include "BrindleCoreTests/ResetCalendar/ResetCalendarFixtures.h"
#include "GzipForTests.h"
#include "LoopbackHttpServer.h"
#include "ManualScheduler.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CheckResult = CodexResetMonitorController::CheckResult;

namespace {

QByteArray exampleBody() { return ResetCalendarFixtures::bytes(ResetCalendarFixtures::exampleDocument()); }

// The last field set to true makes the server answer; the timeout tests pass false to keep it
// silent.
LoopbackHttpServer::Response answer(int status, QByteArray body = {},
                                    QList<QPair<QByteArray, QByteArray>> headers = {}) {
    return LoopbackHttpServer::Response{status, std::move(headers), std::move(body), true};
}

class CodexResetMonitorControllerTests : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    LoopbackHttpServer server;
    // Built from the loopback server's base URL, so `apiURL()` points at the test server.
    ResetCalendarSettings settings =
        ResetCalendarSettings::make(server.baseURL(), {u"x.com"_s, u"twitter.com"_s}, u"orvananews"_s);
    CodexResetMonitorController controller{scheduler, settings};

    struct Outcome {
        std::optional<CheckResult> result; // none: no answer within the wait
        bool sentRequest = false;
    };

    // Runs one check and waits (bounded) for its completion.
    Outcome check(const std::optional<CodexResetCache> &cache = std::nullopt) {
        // Taken before the check so a new request can be detected afterwards.
        const qsizetype before = server.requests().size();
        std::optional<CheckResult> result;
        controller.check(cache, [&result](CheckResult r) { result = std::move(r); });
        // Served or refused checks call back at once; only a real transfer needs the event loop,
        // spun for at most 5 s.
        if (!result) (void)QTest::qWaitFor([&] { return result.has_value(); }, 5000);
        return Outcome{result, server.requests().size() > before};
    }

    // A check that reaches the server; returns its result.
    CodexResetCache fetch(const std::optional<CodexResetCache> &cache = std::nullopt) {
        const Outcome outcome = check(cache);
        EXPECT_TRUE(outcome.sentRequest);
        EXPECT_TRUE(outcome.result && outcome.result->isSuccess());
        // Falls back to an empty cache so a failed expectation does not stop the test on a bad
        // access.
        return outcome.result && outcome.result->isSuccess() ? outcome.result->value() : CodexResetCache();
    }

    void expectRefusedWithoutRequest(const std::optional<CodexResetCache> &cache) {
        const Outcome outcome = check(cache);
        EXPECT_FALSE(outcome.sentRequest);
        ASSERT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.result->isFailure());
    }
};

} // namespace

TEST_F(CodexResetMonitorControllerTests, AFirstCheckAsksPlainlyAndCachesTheFeed) {
    // The cookie is offered here so the later conditional request can be checked for not sending
    // it back.
    server.setResponse(answer(200, exampleBody(), {{"ETag", "\"v1\""}, {"Set-Cookie", "session=abc; Path=/"}}));
    const Date start = scheduler.now();
    const CodexResetCache cache = fetch();

    const auto &request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/codex-resets/recent");
    EXPECT_EQ(request.headers.value("user-agent"), "Brindle");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    EXPECT_EQ(request.headers.value("accept-encoding"), "gzip");
    EXPECT_FALSE(request.headers.contains("if-none-match"));

    EXPECT_EQ(cache.feed, ResetCalendarFixtures::decode(ResetCalendarFixtures::exampleDocument()).value());
    EXPECT_EQ(cache.etag, u"\"v1\""_s);
    EXPECT_EQ(cache.sourceURL, settings.apiURL());
    // Receipt time comes from the scheduler, not the wall clock.
    EXPECT_EQ(cache.receivedAt, start);
    EXPECT_EQ(controller.retryAfter(), std::nullopt);
    EXPECT_EQ(controller.lastRequestAt(), start);

    // Within 600 s of that request the cache is served as it is; then a conditional request
    // goes out with the entity tag and without the cookie the service tried to set.
    scheduler.advance(100);
    Outcome served = check(cache);
    EXPECT_FALSE(served.sentRequest);
    ASSERT_TRUE(served.result && served.result->isSuccess());
    EXPECT_EQ(served.result->value(), cache);
    // 100 + 499.9 = 599.9 s after the request, still fresh.
    scheduler.advance(499.9);
    EXPECT_FALSE(check(cache).sentRequest);

    // At exactly 600 s the cache is stale and a request goes out.
    scheduler.advance(0.1);
    server.setResponse(answer(304));
    const CodexResetCache renewed = fetch(cache);
    EXPECT_EQ(server.requests().back().headers.value("if-none-match"), "\"v1\"");
    EXPECT_FALSE(server.requests().back().headers.contains("cookie"));
    // A 304 keeps the feed and tag and only moves the receipt time to now.
    CodexResetCache expected = cache;
    expected.receivedAt = scheduler.now();
    EXPECT_EQ(renewed, expected);
    EXPECT_EQ(controller.retryAfter(), std::nullopt);
}

TEST_F(CodexResetMonitorControllerTests, ARestoredCacheIsFreshForTenMinutesFromItsReceipt) {
    server.setResponse(answer(200, exampleBody(), {{"ETag", "\"restored\""}}));
    // Received 300 s ago, within the 600-s window.
    const CodexResetCache fresh = CodexResetCache::make(ResetCalendarFixtures::exampleFeed(), u"\"restored\""_s,
                                                        scheduler.now().addingSeconds(-300), std::nullopt, settings);
    const Outcome outcome = check(fresh);
    EXPECT_FALSE(outcome.sentRequest);
    ASSERT_TRUE(outcome.result && outcome.result->isSuccess());
    EXPECT_EQ(outcome.result->value(), fresh);

    CodexResetCache stale = fresh;
    // 660 s old, so it is stale, and the request carries its tag.
    stale.receivedAt = scheduler.now().addingSeconds(-660);
    fetch(stale);
    EXPECT_EQ(server.requests().back().headers.value("if-none-match"), "\"restored\"");
}

TEST_F(CodexResetMonitorControllerTests, ACacheReceivedInTheFutureIsNotFresh) {
    server.setResponse(answer(304));
    // A receipt time an hour ahead is not fresh, but the tag still makes the request conditional,
    // and the 304 renews it at the present time.
    CodexResetCache future = CodexResetCache::make(ResetCalendarFixtures::exampleFeed(), u"\"tag\""_s,
                                                   scheduler.now().addingSeconds(3600), std::nullopt, settings);
    const CodexResetCache renewed = fetch(future);
    EXPECT_EQ(renewed.receivedAt, scheduler.now());
}

TEST_F(CodexResetMonitorControllerTests, ACacheFromAnotherAddressIsNeitherFreshNorConditional) {
    server.setResponse(answer(200, exampleBody()));
    CodexResetCache elsewhere = CodexResetCache::make(ResetCalendarFixtures::exampleFeed(), u"\"tag\""_s,
                                                      scheduler.now(), std::nullopt, settings);
    // The source address differs from `settings.apiURL()`, so the tag is not used.
    elsewhere.sourceURL = QUrl(u"https://mirror.example/feed"_s);
    const CodexResetCache cache = fetch(elsewhere);
    EXPECT_FALSE(server.requests().back().headers.contains("if-none-match"));
    EXPECT_EQ(cache.etag, std::nullopt); // the answer carried no ETag
}

TEST_F(CodexResetMonitorControllerTests, NotModifiedNeedsACacheWithAnEntityTag) {
    server.setResponse(answer(304));
    // 304 with no cache to renew fails and books a 600-s pause.
    EXPECT_TRUE(check().result->isFailure());

    // Waits out the pause booked by the previous failure.
    scheduler.advance(600);
    // 900 s old with no tag: the request is unconditional, so a 304 answer is a failure and books
    // a new pause.
    const CodexResetCache untagged = CodexResetCache::make(ResetCalendarFixtures::exampleFeed(), std::nullopt,
                                                           scheduler.now().addingSeconds(-900), std::nullopt, settings);
    const Outcome outcome = check(untagged);
    EXPECT_TRUE(outcome.sentRequest);
    EXPECT_FALSE(server.requests().back().headers.contains("if-none-match"));
    EXPECT_TRUE(outcome.result->isFailure());
    EXPECT_EQ(controller.retryAfter(), scheduler.now().addingSeconds(600));
}

TEST_F(CodexResetMonitorControllerTests, BodiesAreBoundedAfterDecompression) {
    const QByteArray feed = exampleBody();
    // Padding makes the body exactly 1,000,000 bytes, the limit these cases probe.
    const QByteArray exact = feed + QByteArray(1'000'000 - feed.size(), ' ');
    const struct {
        const char *name;
        QByteArray body;
        bool gzip;
        bool accepted;
    } cases[] = {
        {"plain", feed, false, true},
        {"gzip", GzipForTests::compress(feed), true, true},
        {"exactly 1,000,000 bytes", exact, false, true},
        {"exactly 1,000,000 bytes once inflated", GzipForTests::compress(exact), true, true},
        {"1,000,001 bytes", exact + ' ', false, false},
        {"1,000,001 bytes once inflated", GzipForTests::compress(exact + ' '), true, false},
        {"a small body inflating to 50 MB", GzipForTests::compress(QByteArray(50'000'000, ' ')), true, false},
        {"gzip cut short", GzipForTests::compress(feed).chopped(12), true, false},
        {"not gzip at all", feed, true, false},
        {"empty", QByteArray(), false, false},
        {"not a valid feed", "{\"schemaVersion\": 2}", false, false},
    };
    // Each case sends a request and waits out any pause afterwards. An empty body and a document
    // that does not decode as a feed are refused, just as oversized or broken bodies are.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (c.gzip) headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        server.setResponse(answer(200, c.body, headers));
        const Date start = scheduler.now();
        const Outcome outcome = check();
        ASSERT_TRUE(outcome.sentRequest);
        ASSERT_TRUE(outcome.result);
        // Success clears the pause, as the next check shows with `retryAfter()` empty.
        EXPECT_EQ(outcome.result->isSuccess(), c.accepted);
        // A refused answer leaves the booked pause in place.
        EXPECT_EQ(controller.retryAfter(), c.accepted ? std::nullopt : std::optional(start.addingSeconds(600)));
        // Clears any pause booked by this case before the next one.
        scheduler.advance(600);
    }
}

TEST_F(CodexResetMonitorControllerTests, AFailedRequestHoldsBackTheNextForTenMinutes) {
    server.setResponse(answer(500, "oops"));
    const Date start = scheduler.now();
    EXPECT_TRUE(check().result->isFailure());
    EXPECT_EQ(controller.retryAfter(), start.addingSeconds(600));
    scheduler.advance(100);
    expectRefusedWithoutRequest(std::nullopt);
    scheduler.advance(500);
    server.setResponse(answer(200, exampleBody()));
    fetch();
}

TEST_F(CodexResetMonitorControllerTests, TheServicePauseIsAtLeastTenMinutesAndAtMostADay) {
    const struct {
        int status;
        std::optional<QByteArray> retryAfter;
        double pause;
    } cases[] = {
        {429, "120", 600},
        {429, "3600", 3600},
        {503, "3600", 3600},
        {503, "1800.5", 1800.5},
        {429, "Wed, 21 Oct 2026 07:28:00 GMT", 600},
        {429, std::nullopt, 600},
        {503, "-5", 600},
        {429, "nan", 600},
        {429, "inf", 600},
        {429, "1e400", 600},
        {503, "100000", 86400},
    };
    // A Retry-After in seconds, fractions included, is held between 600 and 86400. A date, a
    // missing header, or a negative, NaN, infinite or overflowing value falls back to 600: 120
    // becomes 600, and 100000 becomes 86400.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retryAfter.value_or("(none)").toStdString());
        QList<QPair<QByteArray, QByteArray>> headers;
        if (c.retryAfter) headers.append(qMakePair(QByteArray("Retry-After"), *c.retryAfter));
        server.setResponse(answer(c.status, {}, headers));
        const Outcome outcome = check();
        ASSERT_TRUE(outcome.sentRequest);
        EXPECT_TRUE(outcome.result->isFailure());
        // The pause counts from the moment of the check, since the scheduler does not move during
        // it.
        EXPECT_EQ(controller.retryAfter(), scheduler.now().addingSeconds(c.pause));
        scheduler.advance(c.pause);
    }

    server.setResponse(answer(429, {}, {{"Retry-After", "3600"}}));
    EXPECT_TRUE(check().result->isFailure());
    // One second short of 3600 still refuses; one more second lets the request go.
    scheduler.advance(3599);
    expectRefusedWithoutRequest(std::nullopt);
    scheduler.advance(1);
    server.setResponse(answer(200, exampleBody()));
    fetch();
}

TEST_F(CodexResetMonitorControllerTests, ASilentServiceTimesOut) {
    // The server takes the request but never answers.
    server.setResponse(LoopbackHttpServer::Response{200, {}, {}, false});
    std::optional<CheckResult> result;
    controller.check(std::nullopt, [&result](CheckResult r) { result = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
    // 14.9 s of scheduler time is not enough; the timeout fires at 15 s and is driven by the
    // scheduler, not the wall clock.
    scheduler.advance(14.9);
    QTest::qWait(50);
    EXPECT_FALSE(result);
    scheduler.advance(0.1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(result->isFailure());
    // The timeout booked the usual 600-s pause.
    expectRefusedWithoutRequest(std::nullopt); // still within the booked 600 s
}

TEST_F(CodexResetMonitorControllerTests, NoServiceMeansFailure) {
    // With nothing listening, the connection itself fails.
    server.close();
    const Outcome outcome = check();
    ASSERT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.result->isFailure());
    // A request that could not connect still counts as made.
    EXPECT_EQ(controller.lastRequestAt(), scheduler.now());
}

TEST_F(CodexResetMonitorControllerTests, InvalidatingFailsTheTransferInFlightAndLaterChecks) {
    server.setResponse(LoopbackHttpServer::Response{200, {}, {}, false});
    std::optional<CheckResult> result;
    controller.check(std::nullopt, [&result](CheckResult r) { result = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
    // Ends the silent transfer at once with a failure.
    controller.invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(result->isFailure());
    // Even after the 600-s pause, an invalidated controller refuses without sending anything.
    scheduler.advance(600);
    expectRefusedWithoutRequest(std::nullopt);
}
