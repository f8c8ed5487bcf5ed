/*
 * Runs ClaudeUsageController against a scripted tool in a temporary home with a settable clock,
 * and checks which reading each check reports: a live one, the last live reading kept from an
 * earlier check, or the desktop history file. Each test scripts the tool's auth and usage output
 * through ClaudeToolHome, then calls check(), which sets the clock, waits for the single
 * asynchronous completion and returns the Result. Staleness and fallback depend on the clock
 * compared with a reading's observation and reset times, so tests move the clock forwards and
 * backwards between checks. Helpers unpack a Result into its Snapshot or its Unavailable failure,
 * and write samples into the desktop store's history file.
 */
#include "BrindleApp/Claude/ClaudeUsageController.h"

#include "BrindleCore/Foundation/MainThread.h"
#include "ClaudeToolHome.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {
using Controller = ClaudeUsageController;

// Every test measures from this instant. The scripted usage text resets at 3pm UTC, which is 5
// hours (18000 s) after it.
const Date start = *Iso8601::parse(u"2026-12-10T10:00:00Z");

class ClaudeUsageControllerTests : public ::testing::Test {
protected:
    void SetUp() override {
        // If the temporary home fails isSafe(), the test is skipped rather than failed.
        if (!home.isSafe()) GTEST_SKIP() << "the build folder lies under a folder others can write to";
        // Puts an executable at ~/.local/bin/claude inside the temporary home, so the client can
        // find a tool there.
        home.installFakeTool(home.home() + "/.local/bin/claude");
        // The default auth reply is logged in with subscription "max", which the tests expect to
        // be reported as plan "Max".
        home.scriptAuth(R"(printf '{"loggedIn":true,"subscriptionType":"max"}')");
    }

    std::unique_ptr<Controller> makeController() const {
        // Each controller gets a fresh desktop store rooted at the temporary home, and the same
        // clock that check() sets.
        return std::make_unique<Controller>(home.client(), ClaudeDesktopUsageStore(home.home()), home.clock());
    }

    // One check, awaited; its completion must come once, on the main thread.
    Controller::Result check(Controller &controller, Date now) {
        // The clock is set before the call, so the controller judges the age and resets of
        // readings against this instant.
        home.clock()->set(now);
        int calls = 0;
        std::optional<Controller::Result> result;
        controller.check([&](Controller::Result r) {
            EXPECT_TRUE(isMainThread());
            ++calls;
            result = std::move(r);
        });
        // The completion must be delivered asynchronously, never from inside check() itself.
        EXPECT_FALSE(result) << "the check must not complete before it returns";
        // Waits up to 20 s of real time for the scripted tool to answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        // Drains pending events so that a second, wrongly queued completion would show up in the
        // count below.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        // If nothing arrived, an empty Unavailable is returned so the test keeps going, with the
        // failed expectation already recorded.
        return result.value_or(Controller::Unavailable{});
    }

    void writeHistory(const QByteArray &samples) const {
        // The samples are joined inside one "samples" array, so callers pass them already
        // comma-separated.
        ClaudeToolHome::writeFile(home.home() + "/Library/Application Support/Claude/plan-usage-history.json",
                                  "{\"samples\":[" + samples + "]}");
    }

    ClaudeToolHome home;
};

Controller::Snapshot snapshotOf(const Controller::Result &result) {
    // When the Result holds no Snapshot, a failure is recorded and a default Snapshot is returned,
    // so the caller's comparisons fail visibly instead of throwing.
    if (const auto *snapshot = std::get_if<Controller::Snapshot>(&result)) return *snapshot;
    ADD_FAILURE() << "no snapshot";
    return {};
}

std::optional<ClaudeUsageFailure> unavailableFailure(const Controller::Result &result) {
    // Returns nullopt both for a Snapshot and for an Unavailable without a failure.
    if (const auto *unavailable = std::get_if<Controller::Unavailable>(&result)) return unavailable->failure;
    return std::nullopt;
}

// Seconds since 1970 of a time in milliseconds, as the history file writes it.
QByteArray sampleAt(Date when, int sessionUsed) {
    // The "t" member is in milliseconds, so start.addingSeconds(600) is written as its seconds
    // times 1000. "fh" carries the percentage used, so sessionUsed 80 is expected to read back as
    // 20 remaining.
    return "{\"t\":" + QByteArray::number(qint64(when.secondsSince1970 * 1000)) +
           ",\"u\":{\"fh\":" + QByteArray::number(sessionUsed) + "}}";
}
} // namespace

TEST_F(ClaudeUsageControllerTests, ReportsAndKeepsALiveReading) {
    // "30% used" is expected to become 70 remaining. The \302\267 bytes are the UTF-8 middle dot
    // the tool prints between the fields.
    home.scriptUsage("echo 'Current session: 30% used \302\267 resets 3pm (UTC)'");
    auto controller = makeController();
    // A new controller holds no kept live reading until a check succeeds.
    EXPECT_FALSE(controller->lastLive());

    const auto live = snapshotOf(check(*controller, start));
    EXPECT_EQ(live.source, Controller::Source::live);
    EXPECT_FALSE(live.stale);
    EXPECT_FALSE(live.liveFailure);
    EXPECT_EQ(live.snapshot.remainingPercent, 70);
    EXPECT_EQ(live.snapshot.planName, "Max");
    EXPECT_EQ(controller->lastLive(), live.snapshot);
}

TEST_F(ClaudeUsageControllerTests, FallsBackToTheLastLiveReadingUntilAResetPasses) {
    home.scriptUsage("echo 'Current session: 30% used \302\267 resets 3pm (UTC)'; "
                     "echo 'Current week (all models): 50% used \302\267 resets Dec 18, 10am (UTC)'");
    auto controller = makeController();
    const auto live = snapshotOf(check(*controller, start)).snapshot;

    home.scriptUsage("echo 'Usage: 0 input, 0 output'");
    // The history sample is written before the failing check, so the test shows that the kept live
    // reading wins over the history while its reset still lies ahead.
    writeHistory(sampleAt(start.addingSeconds(600), 80));
    // The kept reading is the first live one unchanged, tagged lastLive, not stale after 60 s, and
    // carries this check's failure.
    const Controller::Snapshot kept{live, Controller::Source::lastLive, false, ClaudeUsageFailure::noUsageWindows};
    EXPECT_EQ(snapshotOf(check(*controller, start.addingSeconds(60))), kept);

    // However old it is, it is shown while every reset lies ahead; past 30 minutes it is stale.
    auto stale = kept;
    stale.stale = true;
    // 1801 s is one second past the 1800 s limit, so the kept reading turns stale while it is
    // still shown.
    EXPECT_EQ(snapshotOf(check(*controller, start.addingSeconds(1801))), stale);
    // So is a reading from the future (the clock was set back).
    EXPECT_EQ(snapshotOf(check(*controller, start.addingSeconds(-5))), stale);

    // At the session reset the desktop history takes over; the last live reading stays kept.
    const auto desktop = snapshotOf(check(*controller, *live.resetsAt));
    EXPECT_EQ(desktop.source, Controller::Source::desktopCache);
    // The sample recorded 80 used, so 20 remains.
    EXPECT_EQ(desktop.snapshot.remainingPercent, 20);
    EXPECT_EQ(desktop.snapshot.observedAt, start.addingSeconds(600));
    EXPECT_TRUE(desktop.stale); // 4h50m old
    EXPECT_EQ(desktop.liveFailure, ClaudeUsageFailure::noUsageWindows);
    EXPECT_EQ(controller->lastLive(), live);

    // A sample exactly 1800 s before the check is still fresh, so the limit is "more than 30
    // minutes".
    writeHistory(sampleAt(live.resetsAt->addingSeconds(-1800), 10));
    EXPECT_FALSE(snapshotOf(check(*controller, *live.resetsAt)).stale);

    QFile::remove(home.home() + "/Library/Application Support/Claude/plan-usage-history.json");
    // With neither a current kept reading nor history, the check reports the live failure as
    // Unavailable.
    EXPECT_EQ(unavailableFailure(check(*controller, *live.resetsAt)), ClaudeUsageFailure::noUsageWindows);

    // A new live reading replaces the kept one.
    home.scriptUsage("echo 'Current session: 5% used'");
    // At start + 20000 s, a new live reading of 5% used gives 95 and replaces the kept reading.
    EXPECT_EQ(snapshotOf(check(*controller, start.addingSeconds(20000))).snapshot.remainingPercent, 95);
    EXPECT_EQ(controller->lastLive()->remainingPercent, 95);
}

TEST_F(ClaudeUsageControllerTests, KeepsAReadingWithoutResetTimesForHalfAnHour) {
    // Long enough for a loaded machine to run the first, answering, script.
    auto timeouts = ClaudeToolHome::fastTimeouts();
    // Gives a loaded machine 2 s to answer the first check, while the hanging run later gets cut
    // off quickly.
    timeouts.usageMilliseconds = 2000;
    timeouts.terminateGraceMilliseconds = 100;
    Controller controller(home.client(timeouts), ClaudeDesktopUsageStore(home.home()), home.clock());
    home.scriptUsage("echo 'Current session: 30% used'");
    const auto live = snapshotOf(check(controller, start)).snapshot;

    // The tool now hangs past its time-out.
    home.scriptUsage("exec sleep 30");
    // A reading without reset times is kept only by age: at exactly 1800 s it is still shown and
    // not stale.
    EXPECT_EQ(snapshotOf(check(controller, start.addingSeconds(1800))),
              (Controller::Snapshot{live, Controller::Source::lastLive, false, ClaudeUsageFailure::timedOut}));
    // At 1801 s, and at a clock set back before the reading, it is no longer offered and the check
    // is Unavailable.
    EXPECT_EQ(unavailableFailure(check(controller, start.addingSeconds(1801))), ClaudeUsageFailure::timedOut);
    EXPECT_EQ(unavailableFailure(check(controller, start.addingSeconds(-1))), ClaudeUsageFailure::timedOut);
    // Dropping the reading from the answers leaves the kept value itself in place.
    EXPECT_EQ(controller.lastLive(), live);
}

TEST_F(ClaudeUsageControllerTests, SigningOutDropsTheLastLiveReading) {
    home.scriptUsage("echo 'Current session: 30% used \302\267 resets 3pm (UTC)'");
    auto controller = makeController();
    check(*controller, start);
    ASSERT_TRUE(controller->lastLive());

    home.scriptAuth(R"(printf '{"loggedIn":false}')");
    // A logged-out auth answer fails the check and clears the kept live reading.
    EXPECT_EQ(unavailableFailure(check(*controller, start.addingSeconds(60))), ClaudeUsageFailure::notLoggedIn);
    EXPECT_FALSE(controller->lastLive());

    // The usage text asking to sign in counts the same, and the history still answers.
    home.scriptAuth("");
    home.scriptUsage("echo 'Current session: 30% used'");
    // This check at start stores a live reading again, which the sign-in text below must clear.
    check(*controller, start);
    home.scriptUsage("echo 'Please run /login'");
    // Checked 60 s later, the sample is 120 s old, so the desktop answer is not stale.
    writeHistory(sampleAt(start.addingSeconds(-60), 45));
    EXPECT_EQ(snapshotOf(check(*controller, start.addingSeconds(60))),
              (Controller::Snapshot{ClaudeDesktopUsageStore(home.home()).latestSnapshot().value(),
                                    Controller::Source::desktopCache, false, ClaudeUsageFailure::notLoggedIn}));
    EXPECT_FALSE(controller->lastLive());
}

TEST_F(ClaudeUsageControllerTests, WithoutAToolOnlyTheHistoryIsLeft) {
    // With the tool removed, only the history file can still answer a check.
    QFile::remove(home.home() + "/.local/bin/claude");
    auto controller = makeController();
    EXPECT_EQ(unavailableFailure(check(*controller, start)), ClaudeUsageFailure::cliMissing);

    // A sample 1801 s old is past the 30-minute limit, so the history answer is marked stale.
    writeHistory(sampleAt(start.addingSeconds(-1801), 45));
    const auto desktop = snapshotOf(check(*controller, start));
    EXPECT_EQ(desktop.source, Controller::Source::desktopCache);
    EXPECT_TRUE(desktop.stale);
    EXPECT_EQ(desktop.liveFailure, ClaudeUsageFailure::cliMissing);
}

TEST(ClaudeUsageFailureTests, SaysWhatWentWrongInChinese) {
    // Pins the exact user-facing text for each failure kind.
    EXPECT_EQ(ClaudeUsageFailures::message(ClaudeUsageFailure::cliMissing),
              "未找到可用的 Claude Code，请安装 Claude Code 或 Claude 桌面版。");
    EXPECT_EQ(ClaudeUsageFailures::message(ClaudeUsageFailure::notLoggedIn),
              "Claude Code 未登录，请在 Claude Code 中登录后刷新。");
    EXPECT_EQ(ClaudeUsageFailures::message(ClaudeUsageFailure::noUsageWindows),
              "Claude Code 未返回额度窗口，请确认使用 Pro 或 Max 账户登录。");
    EXPECT_EQ(ClaudeUsageFailures::message(ClaudeUsageFailure::timedOut), "Claude Code 响应超时，稍后自动重试。");
    EXPECT_EQ(ClaudeUsageFailures::message(ClaudeUsageFailure::launchFailed), "无法启动 Claude Code，稍后自动重试。");
}

// A try against the real tool as a new user has it: installed globally under
// $BRINDLE_REAL_CLAUDE_ROOT/usr/local (npm install -g --prefix ...), run from an empty HOME with
// the real time-outs. Skipped unless that variable names such an installation.
TEST(ClaudeRealToolTry, ANewUserIsToldToSignInWithoutAHang) {
    const QString root = qEnvironmentVariable("BRINDLE_REAL_CLAUDE_ROOT");
    // Runs only when the environment names an installation of the real tool, which has to be
    // present on the machine.
    if (root.isEmpty()) GTEST_SKIP() << "BRINDLE_REAL_CLAUDE_ROOT is not set";
    ClaudeToolHome home;
    if (!home.isSafe()) GTEST_SKIP() << "the build folder lies under a folder others can write to";
    const ClaudeCLIUsageClient client(std::make_shared<QProcessRunner>(), home.environment(), home.clock(), root);
    // Fails early if the client refuses the installation, since a check would then only report
    // cliMissing.
    ASSERT_TRUE(client.locate()) << "no trusted tool under " << root.toStdString();

    ClaudeUsageController controller(client, ClaudeDesktopUsageStore(home.home()), home.clock());
    std::optional<ClaudeUsageController::Result> result;
    controller.check([&](ClaudeUsageController::Result r) { result = std::move(r); });
    // Allows 60 s, because this run uses the real time-outs and not the fast ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
    const auto failure = unavailableFailure(*result);
    ASSERT_TRUE(failure);
    // A fresh home should produce a sign-in or similar failure; missing or unlaunchable tools
    // would mean the installation was not used.
    EXPECT_NE(*failure, ClaudeUsageFailure::cliMissing);
    EXPECT_NE(*failure, ClaudeUsageFailure::launchFailed);
    std::cout << "real tool: " << ClaudeUsageFailures::message(*failure).toStdString() << '\n';
}

TEST_F(ClaudeUsageControllerTests, QuittingDuringASlowCheckStopsTheToolAtOnce) {
    // The auth step hangs for 30 s, which is longer than its 10 s time-out, so the check is still
    // running when the controller is destroyed.
    home.scriptAuth("sleep 30");
    auto controller = makeController();
    bool completed = false;
    controller->check([&](Controller::Result) { completed = true; });
    // Gives the tool time to start before quitting.
    QTest::qWait(300); // the tool is running now
    QElapsedTimer quitting;
    quitting.start();
    // Destroying the controller must stop the running tool instead of waiting for it.
    controller.reset();
    EXPECT_LT(quitting.elapsed(), 5000) << "the auth run's own time-out is 10 s";
    // Delivers any queued completion; none may arrive after the controller is gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed) << "no answer reaches a controller that is gone";
}
