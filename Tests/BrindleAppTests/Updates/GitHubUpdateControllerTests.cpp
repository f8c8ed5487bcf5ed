/*
 * Tests the release checker against a local server, with in-memory settings and a manual clock.
 * The fixture's check() calls the controller and waits up to 20 s for its single Result: Update,
 * Current, Skipped or Failure. The tests check which result comes back, the request sent, the
 * lastSuccess and lastFailure times kept in the store, and the one log line each failure writes.
 */
#include "BrindleApp/Updates/GitHubUpdateController.h"

#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "CaughtLog.h"
#include "ManualScheduler.h"
#include "ReleaseServer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
class GitHubUpdateControllerTest : public ::testing::Test {
protected:
    ReleaseServer releases;
    InMemorySettingsStore store;
    ManualScheduler clock;
    // Declared after store, clock and releases because it is built from them.
    GitHubUpdateController controller{store, clock, releases.settings()};

    // manual defaults to true, which is what lets a check bypass the time rule.
    std::optional<GitHubUpdateController::Result> check(SemanticVersion current, bool manual = true) {
        std::optional<GitHubUpdateController::Result> result;
        controller.check(current, manual, [&](GitHubUpdateController::Result r) { result = std::move(r); });
        if (!result) (void)QTest::qWaitFor([&] { return result.has_value(); }, 20000);
        return result;
    }
};
} // namespace

TEST_F(GitHubUpdateControllerTest, OffersANewerEligibleReleaseAndRecordsTheSuccess) {
    // A failure two hours old must be cleared by the success that follows.
    controller.lastFailure().set(clock.now().addingSeconds(-7200));
    const auto result = check({1, 0, 0});
    ASSERT_TRUE(result && std::holds_alternative<GitHubUpdateController::Update>(*result));
    EXPECT_EQ(std::get<GitHubUpdateController::Update>(*result).release.tagName, "v1.2.3");
    EXPECT_EQ(controller.lastSuccess().value(), clock.now());
    EXPECT_FALSE(controller.lastFailure().value());
    ASSERT_EQ(releases.server.requests().size(), 1);
    EXPECT_EQ(releases.server.requests()[0].target, "/repos/acme/larkfold/releases/latest");
    EXPECT_EQ(releases.server.requests()[0].headers.value("user-agent"), "Brindle/1.0.0");

    // The same release when it is not newer, or when its page is foreign, is nothing to offer.
    const QByteArray sameRelease = releases.latestBody;
    QByteArray foreignPage = sameRelease;
    // Changes the release page link from /releases/tag/ to /releases/tags/. The same 1.2.3 release
    // must then yield Current even against 1.0.0.
    foreignPage.replace("/releases/tag/", "/releases/tags/");
    for (const QByteArray &body : {sameRelease, foreignPage}) {
        releases.latestBody = body;
        const auto current = check(body == sameRelease ? SemanticVersion{1, 2, 3} : SemanticVersion{1, 0, 0});
        ASSERT_TRUE(current);
        EXPECT_TRUE(std::holds_alternative<GitHubUpdateController::Current>(*current));
    }
}

// Each failure records its time, keeps the success, and says why: in its result and, once, in
// the update log (automatic checks show nothing, so the log is where their reason is kept).
TEST_F(GitHubUpdateControllerTest, EveryFailureRecordsItsTimeAndReasonAndKeepsTheSuccess) {
    // A success 100000 s back must survive every failure below unchanged.
    const Date success = clock.now().addingSeconds(-100'000);
    controller.lastSuccess().set(success);
    using Kind = FetchFailure::Kind;
    struct Case {
        const char *what;
        int status;
        QByteArray body;
        FetchFailure reason;
        QString logged;
    };
    const std::vector<Case> cases = {
        {"not modified", 304, {}, {Kind::httpStatus, 304}, "GitHub answered with HTTP status 304."},
        {"non-authoritative",
         203,
         releases.latestBody,
         {Kind::httpStatus, 203},
         "GitHub answered with HTTP status 203."},
        {"server error", 500, "oops", {Kind::httpStatus, 500}, "GitHub answered with HTTP status 500."},
        {"undecodable body", 200, "{\"tag_name\": 3}", {Kind::malformed}, "GitHub's answer is not a valid release."},
        {"a 2-MB answer",
         200,
         QByteArray(2 << 20, ' '),
         {Kind::tooLarge, 0, GitHubUpdateController::largestReply},
         "GitHub's answer was longer than 1048576 bytes."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Moving the clock 10 s per case gives each failure its own time, so lastFailure is shown
        // to be the latest one.
        clock.advance(10);
        releases.latestStatus = c.status;
        releases.latestBody = c.body;
        const CaughtLog caught(QStringLiteral("brindle.*=true"));
        const auto result = check({1, 0, 0});
        ASSERT_TRUE(result);
        ASSERT_TRUE(std::holds_alternative<GitHubUpdateController::Failure>(*result));
        EXPECT_EQ(std::get<GitHubUpdateController::Failure>(*result).reason, c.reason);
        EXPECT_EQ(caught.lines(), QStringList{"brindle.update Update check failed: " + c.logged});
        EXPECT_EQ(controller.lastFailure().value(), clock.now());
        EXPECT_EQ(controller.lastSuccess().value(), success);
    }

    // Nobody answering at all is said in the network stack's own words.
    LoopbackHttpServer closed;
    ReleaseSettings gone = releases.settings();
    gone.apiBase = closed.baseURL();
    closed.close();
    GitHubUpdateController unreachable{store, clock, gone};
    std::optional<GitHubUpdateController::Result> result;
    unreachable.check({1, 0, 0}, true, [&](GitHubUpdateController::Result r) { result = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    ASSERT_TRUE(std::holds_alternative<GitHubUpdateController::Failure>(*result));
    const FetchFailure &reason = std::get<GitHubUpdateController::Failure>(*result).reason;
    EXPECT_EQ(reason.kind, Kind::network);
    EXPECT_FALSE(reason.networkError.isEmpty());
}

// The last success was 600 s ago, so the automatic check is declined without a request. The single
// Skipped answer is seen once pending events are processed, and neither stored time changes.
TEST_F(GitHubUpdateControllerTest, AutomaticCheckDeclinedByTheTimeRuleSendsNothingAndSaysSo) {
    const Date success = clock.now().addingSeconds(-600);
    controller.lastSuccess().set(success);
    QList<GitHubUpdateController::Result> answers;
    controller.check({1, 0, 0}, false, [&](GitHubUpdateController::Result r) { answers.append(r); });
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(std::holds_alternative<GitHubUpdateController::Skipped>(answers[0]));
    EXPECT_TRUE(releases.server.requests().isEmpty());
    EXPECT_EQ(controller.lastSuccess().value(), success);
    EXPECT_FALSE(controller.lastFailure().value());
    // A manual check ignores the rule.
    EXPECT_TRUE(check({1, 0, 0}, true));
}
