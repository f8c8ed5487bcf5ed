/*
 * Drives QuotaRefresher through fakes to pin down its order of steps, its grace for a failing
 * codex source, its pacing of session-log reads and claude checks, and the texts it writes.
 * FakeCodex and FakeClaude hold each completion until the test answers it, FakeSessionLogs is read
 * on a worker thread, and RecordingWriter logs model writes and refresher signals into one ordered
 * vector. The fixture shares one ManualScheduler, the fakes, the writer and the refresher road;
 * several tests build their own per case. Tests wait for isRefreshing to turn false before
 * asserting on a failing pass.
 */
#include "BrindleApp/Quota/QuotaRefresher.h"

#include "BrindleApp/Quota/ClaudeQuotaResetStateStore.h"
#include "BrindleApp/Quota/CodexQuotaResetStateStore.h"
#include "BrindleApp/Quota/QuotaRefreshFeature.h"
#include "BrindleApp/Quota/QuotaRefreshTexts.h"
#include "BrindleApp/Quota/SessionLogQuotaSource.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "ManualScheduler.h"
#include "Platform/Fakes/RecordingNotificationCenter.h"
#include "TemporaryHome.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {
using CodexResult = CodexRateLimitSource::Result;
using ClaudeResult = ClaudeUsageSource::Result;
using Failure = CodexRateLimitFailure;

const Date start = *Iso8601::parse(u"2026-12-10T10:00:00Z");

// Only remainingPercent and observedAt are set; the checks below compare whole snapshots, so every
// other field stays at its default.
QuotaSnapshot reading(int remaining, Date observedAt) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = remaining;
    snapshot.observedAt = observedAt;
    return snapshot;
}

class FakeCodex final : public CodexRateLimitSource {
public:
    // Checks queue up and run only when answer is called, first in first out, so the test decides
    // when and how each check ends; invalidate drops queued ones without running them.
    void check(CodexRateLimitSource::Completion completion) override { pending.push_back(std::move(completion)); }
    void invalidate() override { pending.clear(); }
    void answer(const CodexResult &result) {
        ASSERT_FALSE(pending.empty()) << "no Codex check is waiting";
        // The completion is taken out and erased before it runs, because running it may start a
        // new check that pushes onto pending.
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(result);
    }
    std::vector<CodexRateLimitSource::Completion> pending;
};

class FakeClaude final : public ClaudeUsageSource {
public:
    // Same queueing as FakeCodex, without an invalidate override.
    void check(std::function<void(ClaudeResult)> completion) override { pending.push_back(std::move(completion)); }
    void answer(const ClaudeResult &result) {
        ASSERT_FALSE(pending.empty()) << "no Claude check is waiting";
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(result);
    }
    std::vector<std::function<void(ClaudeResult)>> pending;
};

// Called on the road's worker thread.
class FakeSessionLogs final : public CodexSessionLogSource {
public:
    std::optional<QuotaSnapshot> latestSnapshot() const override {
        // reads is atomic and counted before the lock so the test thread can read it while the
        // worker runs; the mutex guards snapshot, which set changes from the test thread.
        ++reads;
        std::lock_guard lock(mutex);
        return snapshot;
    }
    void set(std::optional<QuotaSnapshot> value) {
        std::lock_guard lock(mutex);
        snapshot = std::move(value);
    }
    mutable std::atomic<int> reads = 0;
    mutable std::mutex mutex;
    std::optional<QuotaSnapshot> snapshot;
};

class RecordingWriter final : public QuotaRefreshModelWriter {
public:
    // selected and islandBoth are what the refresher asks about; tests set them to choose which
    // provider counts as on show.
    QuotaProvider selectedQuotaProvider() const override { return selected; }
    bool islandShowsBothProviders() const override { return islandBoth; }
    void updateNow(Date now) override {
        log.push_back("now");
        clock = now;
    }
    void updateCodexStatus(const QString &status, const QString &detail) override {
        log.push_back("codexStatus");
        codexTexts = {status, detail};
    }
    void updateCodexSnapshot(const std::optional<QuotaSnapshot> &snapshot) override {
        log.push_back("codexSnapshot");
        codexShown = snapshot;
        ++codexUpdates;
    }
    void updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status, const QString &detail,
                      bool stale) override {
        log.push_back("claude");
        claudeShown = snapshot;
        claudeTexts = {status, detail};
        claudeStale = stale;
    }

    // The refresher's signals, in the same log.
    void listenTo(QuotaRefresher &refresher) {
        QObject::connect(&refresher, &QuotaRefresher::tasksAndSessionsDue, [this] { log.push_back("tasks"); });
        // resetChecked and claudeResetChecked keep each snapshot sent for reset detection, so
        // tests can compare it with what was shown.
        QObject::connect(&refresher, &QuotaRefresher::codexReadingWillShow, [this](const QuotaSnapshot &snapshot) {
            log.push_back("codexReset");
            resetChecked.push_back(snapshot);
        });
        QObject::connect(&refresher, &QuotaRefresher::codexReadingShown, [this] { log.push_back("presentation"); });
        QObject::connect(&refresher, &QuotaRefresher::claudeLiveReadingArrived, [this](const QuotaSnapshot &snapshot) {
            log.push_back("claudeReset");
            claudeResetChecked.push_back(snapshot);
        });
        QObject::connect(&refresher, &QuotaRefresher::claudeReadingShown, [this] { log.push_back("claudeShown"); });
    }

    QuotaProvider selected = QuotaProvider::codex;
    bool islandBoth = false;
    std::vector<std::string> log;
    std::optional<Date> clock;
    // Starts as untouched so a test can tell a written empty pair from no write at all.
    QuotaStatusTexts codexTexts{"untouched", "untouched"};
    std::optional<QuotaSnapshot> codexShown;
    // Counts codex snapshot writes, used to show that a refresher destroyed mid-read writes
    // nothing.
    int codexUpdates = 0;
    std::vector<QuotaSnapshot> resetChecked;
    std::vector<QuotaSnapshot> claudeResetChecked;
    std::optional<QuotaSnapshot> claudeShown;
    QuotaStatusTexts claudeTexts;
    bool claudeStale = false;
};

class QuotaRefresherTests : public ::testing::Test {
protected:
    // road is declared last, so the scheduler, fakes and writer it refers to exist when it is
    // built and outlive it; timeText writes a date as T plus its seconds, so expected texts can be
    // built the same way.
    QuotaRefresherTests()
        : road(QuotaRefresher::Collaborators{
              .codex = codex,
              .sessionLogs = logs,
              .claude = claude,
              .writer = outlet,
              .clock = scheduler,
              .timeText = [](Date d) { return QStringLiteral("T") + QString::number(qint64(d.secondsSince1970)); }}) {
        outlet.listenTo(road);
    }

    // One pass whose Codex check fails; waits for the session-log read when one starts.
    void failingPass(const Failure &failure = Failure::of(Failure::Kind::timedOut)) {
        road.refresh();
        codex.answer(CodexResult::failure(failure));
        // Waits up to 5000 ms of real time because the session-log read runs on a worker thread;
        // qWaitFor turns the event loop so the result can come back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !road.isRefreshing(); }, 5000));
    }
    void livePass(const QuotaSnapshot &snapshot) {
        // No wait is needed: a live success is written before answer returns, as the first test
        // checks.
        road.refresh();
        codex.answer(CodexResult::success(snapshot));
    }

    ManualScheduler scheduler{start};
    FakeCodex codex;
    FakeClaude claude;
    FakeSessionLogs logs;
    RecordingWriter outlet;
    QuotaRefresher road;
};

// Detail prefix produced by a timedOut failure; the fallback details below are built from it.
const QString timedOutPrefix = QStringLiteral("实时读取失败：Codex 在 8 秒内没有返回额度。");
} // namespace

TEST_F(QuotaRefresherTests, APassRunsItsStepsInOrderAndShowsALiveReading) {
    livePass(reading(80, start));
    // A live pass writes in this order: clock, the tasks-and-sessions signal, cleared status
    // texts, reset detection, the snapshot itself, then the shown signal.
    EXPECT_EQ(outlet.log,
              (std::vector<std::string>{"now", "tasks", "codexStatus", "codexReset", "codexSnapshot", "presentation"}));
    EXPECT_EQ(outlet.clock, start);
    EXPECT_EQ(outlet.codexTexts, (QuotaStatusTexts{"", ""}));
    EXPECT_EQ(outlet.codexShown, reading(80, start));
    EXPECT_EQ(road.lastLiveCodexSnapshot(), reading(80, start));
    EXPECT_FALSE(road.isRefreshing());
    EXPECT_EQ(claude.pending.size(), 1u) << "the first pass also starts the Claude reading";
}

TEST_F(QuotaRefresherTests, OnlyOneCodexReadingIsInFlight) {
    road.refresh();
    road.refresh();
    EXPECT_EQ(codex.pending.size(), 1u);
    EXPECT_EQ(outlet.log, (std::vector<std::string>{"now", "tasks", "now", "tasks"})) << "the other steps still run";
    codex.answer(CodexResult::success(reading(50, start)));
    // Once answered, a refresh starts a new check; pending holds one again because answer removed
    // the previous.
    road.refresh();
    EXPECT_EQ(codex.pending.size(), 1u);
}

TEST_F(QuotaRefresherTests, ALiveSourceFailingFromTheStartShowsTheSessionLogsAtOnce) {
    struct Case {
        std::optional<QuotaSnapshot> logs;
        QuotaStatusTexts texts;
    };
    // With no live reading ever shown there is no grace, so the first failure reads the session
    // logs at once; with no logs the written snapshot is empty and the detail is just the failure
    // prefix.
    const Case cases[] = {
        {reading(42, start.addingSeconds(-600)),
         {"实时读取失败，显示本地记录", timedOutPrefix + "当前显示本机会话里记录的额度。"}},
        {std::nullopt, {"暂未读取到 Codex 额度", timedOutPrefix}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logs.has_value());
        // Local fakes and writer per case, but the fixture's claude and scheduler are shared, so
        // only the codex side starts fresh.
        FakeCodex codex;
        FakeSessionLogs logs;
        RecordingWriter outlet;
        QuotaRefresher road(QuotaRefresher::Collaborators{
            .codex = codex, .sessionLogs = logs, .claude = claude, .writer = outlet, .clock = scheduler});
        outlet.listenTo(road);
        logs.set(c.logs);

        road.refresh();
        codex.answer(CodexResult::failure(Failure::of(Failure::Kind::timedOut)));
        EXPECT_TRUE(road.isRefreshing()) << "in flight until the session logs have been read";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !road.isRefreshing(); }, 5000));
        EXPECT_EQ(logs.reads, 1);
        EXPECT_EQ(outlet.codexTexts, c.texts);
        EXPECT_EQ(outlet.codexShown, c.logs);
        EXPECT_EQ(outlet.resetChecked.size(), c.logs ? 1u : 0u) << "nothing shown, no reset detection";
        // The read result is cached, and its time, start on the unmoved clock, becomes the pacing
        // mark for the next read.
        EXPECT_EQ(road.cachedCodexFallback(), c.logs);
        EXPECT_EQ(road.lastCodexFallbackRead(), start);
    }
}

TEST_F(QuotaRefresherTests, AFailingSourceKeepsTheLastLiveReadingSilentlyForTheGrace) {
    livePass(reading(80, start));
    const auto before = outlet.log.size();
    logs.set(reading(30, start.addingSeconds(60)));

    // The grace runs 180 s from the first failure, not from the live reading: failing since 15 s,
    // a pass at 194.9 s is still silent and the one at 195 s reads the logs.
    scheduler.setNow(start.addingSeconds(15));
    failingPass();
    EXPECT_EQ(road.codexLiveFailingSince(), start.addingSeconds(15));
    // Failures at 30, 45 and on to 180 s keep the run going without moving its start.
    for (double t = 30; t < 15 + 180; t += 15) {
        scheduler.setNow(start.addingSeconds(t));
        failingPass();
    }
    scheduler.setNow(start.addingSeconds(15 + 179.9));
    failingPass();
    EXPECT_EQ(logs.reads, 0) << "no session-log read within the grace";
    EXPECT_EQ(outlet.codexShown, reading(80, start));
    EXPECT_EQ(std::count(outlet.log.begin() + long(before), outlet.log.end(), "codexSnapshot"), 0);
    EXPECT_EQ(outlet.codexTexts, (QuotaStatusTexts{"", ""}));

    scheduler.setNow(start.addingSeconds(15 + 180));
    failingPass();
    EXPECT_EQ(logs.reads, 1);
    // The log reading observed at 60 s is newer than the live one at 0 s, so it replaces it.
    EXPECT_EQ(outlet.codexShown, reading(30, start.addingSeconds(60)));
    EXPECT_EQ(outlet.codexTexts.status, "实时读取失败，显示本地记录");
}

TEST_F(QuotaRefresherTests, AfterTheGraceTheNewerReadingIsShownAndTiesGoToTheLiveOne) {
    struct Case {
        const char *name;
        std::optional<double> logsObservedOffset;
        bool logsShown;
    };
    // The log reading must be strictly newer than the live one: 1 s later wins, equal or earlier
    // keeps the live reading, and the texts then name its time through timeText.
    const Case cases[] = {
        {"later log", 1, true},
        {"same moment", 0, false},
        {"earlier log", -1, false},
        {"no log", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCodex codex;
        FakeSessionLogs logs;
        RecordingWriter outlet;
        ManualScheduler clock{start};
        QuotaRefresher road(QuotaRefresher::Collaborators{
            .codex = codex,
            .sessionLogs = logs,
            .claude = claude,
            .writer = outlet,
            .clock = clock,
            .timeText = [](Date d) { return QStringLiteral("T") + QString::number(qint64(d.secondsSince1970)); }});
        outlet.listenTo(road);
        const QuotaSnapshot live = reading(80, start);
        road.refresh();
        codex.answer(CodexResult::success(live));
        // Logs are set after the live pass; they are first read at 195 s, when the grace ends.
        if (c.logsObservedOffset) logs.set(reading(10, start.addingSeconds(*c.logsObservedOffset)));

        clock.setNow(start.addingSeconds(15));
        road.refresh();
        codex.answer(CodexResult::failure(Failure::of(Failure::Kind::exited)));
        clock.setNow(start.addingSeconds(15 + 180));
        road.refresh();
        codex.answer(CodexResult::failure(Failure::of(Failure::Kind::exited)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !road.isRefreshing(); }, 5000));

        const QString prefix = QStringLiteral("实时读取失败：Codex 命令行意外退出。");
        if (c.logsShown) {
            EXPECT_EQ(outlet.codexShown->remainingPercent, 10);
            EXPECT_EQ(outlet.codexTexts,
                      (QuotaStatusTexts{"实时读取失败，显示本地记录", prefix + "当前显示本机会话里记录的额度。"}));
        } else {
            EXPECT_EQ(outlet.codexShown, live);
            const QString time = QStringLiteral("T") + QString::number(qint64(start.secondsSince1970));
            EXPECT_EQ(outlet.codexTexts,
                      (QuotaStatusTexts{"实时读取失败，显示上次结果", prefix + "当前显示 " + time + " 读取的额度。"}));
        }
        EXPECT_EQ(outlet.resetChecked.back(), *outlet.codexShown) << "the shown reading is checked for a reset";
    }
}

TEST_F(QuotaRefresherTests, SessionLogsAreReadAtMostOncePerMinuteUnlessTheUserAsks) {
    // No live reading exists, so the first failure reads at once; later passes reuse the cached
    // reading until 60 s have passed since that read.
    logs.set(reading(40, start.addingSeconds(-100)));
    failingPass();
    EXPECT_EQ(logs.reads, 1);
    for (double t : {15.0, 30.0, 45.0, 59.9}) {
        scheduler.setNow(start.addingSeconds(t));
        failingPass();
    }
    EXPECT_EQ(logs.reads, 1);
    EXPECT_EQ(outlet.codexShown, reading(40, start.addingSeconds(-100))) << "the cached reading is shown meanwhile";

    scheduler.setNow(start.addingSeconds(60));
    failingPass();
    EXPECT_EQ(logs.reads, 2);

    // The user's refresh reads them again at once.
    scheduler.setNow(start.addingSeconds(75));
    // A manual refresh reads at 75 s although only 15 s have passed since the read at 60 s.
    road.refreshQuotaManually();
    codex.answer(CodexResult::failure(Failure::of(Failure::Kind::busy)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !road.isRefreshing(); }, 5000));
    EXPECT_EQ(logs.reads, 3);
    EXPECT_EQ(outlet.codexTexts.detail, "实时读取失败：上一次读取尚未结束。当前显示本机会话里记录的额度。");

    // A clock that went back makes the last read look like the future: read again.
    scheduler.setNow(start.addingSeconds(-3600));
    // From -3600 s the read at 75 s lies in the future, which counts as due rather than recent.
    failingPass();
    EXPECT_EQ(logs.reads, 4);
}

TEST_F(QuotaRefresherTests, ALiveSuccessEndsTheFailureRunAndItsTexts) {
    livePass(reading(80, start));
    scheduler.setNow(start.addingSeconds(15));
    failingPass();
    scheduler.setNow(start.addingSeconds(200));
    // At 200 s the grace that began at 15 s is over, so the last live reading is shown with its
    // fallback texts.
    failingPass();
    EXPECT_EQ(outlet.codexTexts.status, "实时读取失败，显示上次结果");

    scheduler.setNow(start.addingSeconds(215));
    livePass(reading(70, start.addingSeconds(215)));
    EXPECT_EQ(outlet.codexTexts, (QuotaStatusTexts{"", ""}));
    EXPECT_FALSE(road.codexLiveFailingSince());

    // A new run starts a new grace.
    scheduler.setNow(start.addingSeconds(230));
    // The run starting at 230 s has its grace until 410 s, so the failure at 400 s reads nothing
    // and stays silent.
    const int reads = logs.reads;
    failingPass();
    scheduler.setNow(start.addingSeconds(400));
    failingPass();
    EXPECT_EQ(logs.reads, reads);
    EXPECT_EQ(outlet.codexShown, reading(70, start.addingSeconds(215)));
    EXPECT_EQ(outlet.codexTexts, (QuotaStatusTexts{"", ""}));
}

TEST_F(QuotaRefresherTests, ClaudeIsRenewedByWhetherItIsOnShow) {
    struct Case {
        const char *name;
        QuotaProvider selected;
        bool islandBoth;
        double interval;
    };
    // The interval is 900 s unless claude is on show, either selected or with the island showing
    // both providers, where it is 300 s.
    const Case cases[] = {
        {"Codex selected", QuotaProvider::codex, false, 900},
        {"Claude selected", QuotaProvider::claude, false, 300},
        {"island with both", QuotaProvider::codex, true, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClaude claude;
        RecordingWriter outlet;
        ManualScheduler clock{start};
        QuotaRefresher road(QuotaRefresher::Collaborators{
            .codex = codex, .sessionLogs = logs, .claude = claude, .writer = outlet, .clock = clock});
        outlet.listenTo(road);
        outlet.selected = c.selected;
        outlet.islandBoth = c.islandBoth;

        road.refreshClaudeQuota(false);
        ASSERT_EQ(claude.pending.size(), 1u);
        EXPECT_EQ(road.lastClaudeCheck(), start) << "the start of the reading counts";
        clock.setNow(start.addingSeconds(30));
        claude.answer(ClaudeUsageSource::Unavailable{ClaudeUsageFailure::timedOut});

        // Answered at 30 s, yet the next check comes at the full interval from 0 s: a check at
        // interval minus 1 s is skipped.
        clock.setNow(start.addingSeconds(c.interval - 1));
        road.refreshClaudeQuota(false);
        EXPECT_TRUE(claude.pending.empty());
        clock.setNow(start.addingSeconds(c.interval));
        road.refreshClaudeQuota(false);
        EXPECT_EQ(claude.pending.size(), 1u);
    }
}

TEST_F(QuotaRefresherTests, AManualClaudeRefreshSkipsThePacingButNotAReadingInFlight) {
    outlet.selected = QuotaProvider::claude;
    road.refreshQuotaManually();
    ASSERT_EQ(claude.pending.size(), 1u);
    EXPECT_TRUE(codex.pending.empty()) << "with Claude selected the user's refresh is Claude's only";
    // A manual refresh while a claude check is pending starts no second one.
    road.refreshQuotaManually();
    EXPECT_EQ(claude.pending.size(), 1u);
    claude.answer(ClaudeUsageSource::Unavailable{ClaudeUsageFailure::timedOut});

    scheduler.setNow(start.addingSeconds(5));
    // At 5 s, well inside the 300 s pacing, the manual refresh still starts a check.
    road.refreshQuotaManually();
    EXPECT_EQ(claude.pending.size(), 1u);
    claude.answer(ClaudeUsageSource::Unavailable{ClaudeUsageFailure::timedOut});

    // A check dated after now counts as recent.
    scheduler.setNow(start.addingSeconds(-10000));
    // The last check at 5 s lies in the future of -10000 s and counts as recent, the opposite of
    // how session-log reads treat a future mark.
    road.refreshClaudeQuota(false);
    EXPECT_TRUE(claude.pending.empty());
}

TEST_F(QuotaRefresherTests, EveryClaudeResultGivesItsTexts) {
    const QuotaSnapshot s = reading(64, start);
    const QString timeout = QStringLiteral(" Claude Code 响应超时，稍后自动重试。");
    using Source = ClaudeUsageSource::Source;
    struct Case {
        const char *name;
        ClaudeResult result;
        std::optional<QuotaSnapshot> shown;
        QuotaStatusTexts texts;
        bool stale;
        bool resetChecked;
    };
    // The Snapshot's third field comes through as the writer's stale flag in every case here, and
    // a failure inside a Snapshot adds the timeout sentence to the detail; only a live source is
    // sent for reset detection.
    const Case cases[] = {
        {"live", ClaudeUsageSource::Snapshot{s, Source::live, false, std::nullopt}, s, {"", ""}, false, true},
        {"last live",
         ClaudeUsageSource::Snapshot{s, Source::lastLive, false, ClaudeUsageFailure::timedOut},
         s,
         {"实时更新失败，显示上次读取的数据", "实时更新失败，显示上次读取的数据。" + timeout},
         false,
         false},
        {"last live, no failure",
         ClaudeUsageSource::Snapshot{s, Source::lastLive, true, std::nullopt},
         s,
         {"实时更新失败，显示上次读取的数据", "实时更新失败，显示上次读取的数据。"},
         true,
         false},
        {"desktop",
         ClaudeUsageSource::Snapshot{s, Source::desktopCache, false, std::nullopt},
         s,
         {"数据来自 Claude 桌面记录", "数据来自 Claude 桌面记录，尚未获取重置时间。"},
         false,
         false},
        {"desktop, stale",
         ClaudeUsageSource::Snapshot{s, Source::desktopCache, true, ClaudeUsageFailure::timedOut},
         s,
         {"数据来自 Claude 桌面记录（较旧）",
          "数据来自 Claude 桌面记录，已超过 30 分钟未更新，尚未获取重置时间。" + timeout},
         true,
         false},
        {"unavailable",
         ClaudeUsageSource::Unavailable{ClaudeUsageFailure::notLoggedIn},
         std::nullopt,
         {"Claude Code 未登录，请在 Claude Code 中登录后刷新。", ""},
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClaude claude;
        RecordingWriter outlet;
        QuotaRefresher road(QuotaRefresher::Collaborators{
            .codex = codex, .sessionLogs = logs, .claude = claude, .writer = outlet, .clock = scheduler});
        outlet.listenTo(road);
        // A reading is preset so the unavailable case shows that a failed check clears it rather
        // than leaving it.
        outlet.claudeShown = reading(1, start);
        road.refreshClaudeQuota(true);
        EXPECT_TRUE(road.isRefreshingClaude());
        claude.answer(c.result);
        EXPECT_FALSE(road.isRefreshingClaude());
        EXPECT_EQ(outlet.claudeShown, c.shown);
        EXPECT_EQ(outlet.claudeTexts, c.texts);
        EXPECT_EQ(outlet.claudeStale, c.stale);
        EXPECT_EQ(outlet.claudeResetChecked.size(), c.resetChecked ? 1u : 0u);
        std::vector<std::string> expected = {"claude", "claudeShown"};
        // Reset detection, when it happens, comes before the writer update.
        if (c.resetChecked) expected.insert(expected.begin(), "claudeReset");
        EXPECT_EQ(outlet.log, expected);
    }
}

TEST_F(QuotaRefresherTests, AReadThatEndsAfterTheRefresherIsGoneIsDropped) {
    auto road = std::make_unique<QuotaRefresher>(QuotaRefresher::Collaborators{
        .codex = codex, .sessionLogs = logs, .claude = claude, .writer = outlet, .clock = scheduler});
    outlet.listenTo(*road);
    road->refresh();
    codex.answer(CodexResult::failure(Failure::of(Failure::Kind::cliMissing)));
    road.reset(); // waits for the running read
    QCoreApplication::processEvents();
    // The failed check started a session-log read; its result is dropped, so no snapshot reaches
    // the writer.
    EXPECT_EQ(outlet.codexUpdates, 0);

    // A completion that comes after the road is gone does nothing either.
    auto second = std::make_unique<QuotaRefresher>(QuotaRefresher::Collaborators{
        .codex = codex, .sessionLogs = logs, .claude = claude, .writer = outlet, .clock = scheduler});
    second->refresh();
    second.reset();
    // Answers to checks started by the destroyed refresher still reach their completions, which
    // then write nothing.
    codex.answer(CodexResult::success(reading(1, start)));
    claude.answer(ClaudeUsageSource::Unavailable{ClaudeUsageFailure::timedOut});
    EXPECT_EQ(outlet.codexUpdates, 0);
}

TEST(QuotaRefreshTextsTests, TheLastLiveTimeIsTheLocalTimeOfDayWithoutADate) {
    // Tests run in the C locale and UTC.
    const QString text = QuotaRefreshTexts::shortTime(*Iso8601::parse(u"2026-03-07T14:05:09Z"));
    // Only the prefix is checked, so whatever follows the minutes is allowed either way.
    EXPECT_TRUE(text.startsWith("14:05")) << text.toStdString();
    EXPECT_FALSE(text.contains("2026")) << text.toStdString();
}

TEST_F(QuotaRefresherTests, ReadsTheCodexSessionLogsUnderHome) {
    TemporaryHome home;
    // A token_count event whose primary window reports used_percent 25; the refresher should show
    // 100 - 25 = 75 left, observed at the event's timestamp.
    home.writeFile(".codex/sessions/2026/12/10/rollout-1.jsonl",
                   R"({"timestamp":"2026-12-10T09:59:00Z","type":"event_msg","payload":{"type":"token_count",)"
                   R"("rate_limits":{"limit_id":"codex","primary":{"used_percent":25,"resets_at":1765375200,)"
                   R"("window_minutes":300}}}})"
                   "\n");
    SessionLogQuotaSource sessionLogs(home.environment());
    EXPECT_EQ(sessionLogs.sessionsRoot(), home.path() + "/.codex/sessions");
    QuotaRefresher road(QuotaRefresher::Collaborators{
        .codex = codex, .sessionLogs = sessionLogs, .claude = claude, .writer = outlet, .clock = scheduler});
    outlet.listenTo(road);

    road.refresh();
    // With cliMissing and no earlier live reading the logs are read at once from the real source.
    codex.answer(CodexResult::failure(Failure::of(Failure::Kind::cliMissing)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !road.isRefreshing(); }, 5000));
    ASSERT_TRUE(outlet.codexShown);
    EXPECT_EQ(outlet.codexShown->remainingPercent, 75);
    EXPECT_EQ(outlet.codexShown->observedAt, *Iso8601::parse(u"2026-12-10T09:59:00Z"));
    EXPECT_EQ(outlet.codexTexts.status, "实时读取失败，显示本地记录");
}

TEST_F(QuotaRefresherTests, TheFeatureShowsTheResultsInThePanelModelAndWatchesTheResets) {
    InMemorySettingsStore defaults;
    StatusPanelModel model(defaults, scheduler);
    RecordingNotificationCenter center;
    ClaudeQuotaResetStateStore claudeState(defaults);
    // QuotaRefreshFeature wires the refresher to a real StatusPanelModel and reset state stores;
    // the test drives it through the same fakes and checks the model.
    QuotaRefreshFeature feature(QuotaRefreshFeature::Collaborators{.codex = codex,
                                                                   .sessionLogs = logs,
                                                                   .claude = claude,
                                                                   .model = model,
                                                                   .defaults = defaults,
                                                                   .center = center,
                                                                   .text = AppText{},
                                                                   .scheduler = scheduler});
    QuotaRefresher &road = feature.refresher();
    int presentations = 0;
    QObject::connect(&feature, &QuotaRefreshFeature::readingShown, [&] { ++presentations; });

    QuotaSnapshot live = reading(80, start);
    live.resetsAt = start.addingSeconds(3600);
    live.windowDuration = 5 * 3600;
    road.refresh();
    codex.answer(CodexResult::success(live));
    EXPECT_EQ(model.codexSnapshot(), live);
    EXPECT_EQ(model.snapshot(), live);
    EXPECT_EQ(model.codexLimitStatus(), "");
    EXPECT_EQ(model.now(), start);
    EXPECT_EQ(presentations, 1);
    // With resetsAt 3600 s after start and a 5 h window, the stored window starts at 3600 - 18000
    // = -14400 s, four hours before start.
    EXPECT_EQ(CodexQuotaResetStateStore(defaults).load(),
              (QuotaResetNotificationState{start.addingSeconds(3600 - 5 * 3600), true, 5 * 3600.0}));

    // This answers the claude check the first pass started; a live reading is saved by the reset
    // detector and readingShown fires again.
    claude.answer(
        ClaudeUsageSource::Snapshot{reading(55, start), ClaudeUsageSource::Source::live, false, std::nullopt});
    EXPECT_EQ(model.claudeSnapshot(), reading(55, start));
    EXPECT_TRUE(claudeState.load()) << "a live Claude reading goes through the detector";
    EXPECT_EQ(presentations, 2);

    // The island's quota card asks through the model.
    scheduler.setNow(start.addingSeconds(20));
    model.requestQuotaRefresh();
    EXPECT_EQ(codex.pending.size(), 1u);
    codex.answer(CodexResult::success(live));

    // The island showing both providers puts Claude on show; the menu-bar mode does not.
    model.setIslandDual(true);
    scheduler.setNow(start.addingSeconds(300));
    // The last claude check was at 0 s; at 300 s islandDual alone keeps the 900 s pacing, while
    // adding the island display mode puts claude on show and the 300 s pacing lets a check start.
    road.refreshClaudeQuota(false);
    EXPECT_TRUE(claude.pending.empty());
    model.displaySettings().panelDisplayMode.set(PanelDisplayMode::island);
    road.refreshClaudeQuota(false);
    EXPECT_EQ(claude.pending.size(), 1u);
}
