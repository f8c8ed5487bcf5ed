/*
 * Drives the application's composition end to end. Each test builds a Composition over fakes for
 * the status item, quota sources, notifications, power and the process runner, and those fakes
 * append to a shared CallLog. The test then launches or reopens the app through AppDelegate and
 * checks the log, the settings store and the visible Qt widgets. make() shuts down and destroys
 * any earlier composition first, so one test may relaunch several times, for example once per
 * language or per command-line switch. Time moves only when a test advances the
 * RecordingScheduler's manual clock, and modal dialogs are answered by QTimers that poll for the
 * active box, because the code under test does not block on them.
 */
#include "../KeepAwake/KeepAwakeScene.h"
#include "BrindleApp/Island/IslandController.h"
#include "BrindleApp/Island/IslandFeature.h"
#include "BrindleApp/KeepAwake/KeepAwakeActions.h"
#include "BrindleApp/Onboarding/OnboardingWindow.h"
#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleApp/Panel/StatusPanelFeature.h"
#include "BrindleApp/Quota/QuotaRefreshFeature.h"
#include "BrindleApp/Quota/QuotaSettingsPage.h"
#include "BrindleApp/Quota/SessionLogQuotaSource.h"
#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleApp/Settings/SettingsFeature.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleApp/Shell/AppDelegate.h"
#include "BrindleApp/Shell/Composition.h"
#include "BrindleApp/Shell/TerminationSignals.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Onboarding/OnboardingWindowController.h"
#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleUI/Display/DisplaySettings.h"
#include "BrindleUI/Island/DailyPanelContent.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandTaskRowsView.h"
#include "BrindleUI/Island/IslandView.h"
#include "BrindleUI/Panel/Sections/ClaudeSessionSection.h"
#include "BrindleUI/Panel/Sections/SessionRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/StatusItem/TrayIconRenderer.h"
#include "BrindleUI/Views/AppWindow.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "Platform/Fakes/FakeInputBackend.h"
#include "Platform/Fakes/RecordingNotificationCenter.h"
#include "Platform/Fakes/RecordingSystemActionRunner.h"
#include "ShellFakes.h"
#include "TemporaryHome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Once a message box is up, lets `seen` look at it and clicks its first button; then stops.
class MessageBoxAnswer {
public:
    // The timer runs at interval 0, so this check happens on every pass of the event loop. Boxes
    // that are missing, hidden or still without buttons are skipped, and the check tries again on
    // the next pass.
    explicit MessageBoxAnswer(std::function<void(QMessageBox &)> seen) {
        QObject::connect(&timer_, &QTimer::timeout, [this, seen = std::move(seen)] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->buttons().isEmpty()) return;
            // The timer is stopped before seen and the click run, so a second box opened from
            // inside either of them is not answered by this same object.
            timer_.stop();
            seen(*box);
            // The first button is clicked whatever its role; for the one-button notices these
            // tests meet, that is the way out.
            box->buttons().first()->click();
            answered_ = true;
        });
        timer_.start(0);
    }
    // The alert does not hold up the one who asked, so the answer is waited for.
    bool waitForAnswer() const {
        // Spins the event loop for up to 20000 ms and returns false if no box was ever answered;
        // callers assert on that result.
        return QTest::qWaitFor([this] { return answered_; }, 20000);
    }

private:
    // The timer is owned by this object, so polling ends when the object leaves its scope, even if
    // no box ever came.
    QTimer timer_;
    bool answered_ = false;
};

using Result = CodexRateLimitSource::Result;

// The idle inhibitor and the screens, writing to the test's log.
class FakePower final : public IdleInhibitor, public DisplayPower {
public:
    // One class serves both interfaces. make() builds two instances: the idle inhibitor, which it
    // keeps as power, and a display power, which it does not keep.
    FakePower(CallLog &log, std::function<QString()> note) : log_(log), note_(std::move(note)) {}
    // Always grants the hold at once and synchronously, so nothing that asks for it ever waits.
    void acquire(std::function<void(bool)> done) override {
        held = true;
        done(true);
    }
    void release() override {
        held = false;
        // note_ is called when release happens, not at construction. The entry therefore records
        // whether keep-awake was still enabled at that moment, and the shut-down test reads "
        // (keep-awake on)" to see the order of the two steps.
        log_.add("inhibitor release" + note_());
    }
    bool isHeld() const override { return held; }
    void turnOff(std::function<void(bool)> done) override {
        log_.add(QStringLiteral("display off"));
        done(true);
    }
    // Public so that a test can pretend a hold is in place without going through acquire.
    bool held = false;

private:
    CallLog &log_;
    std::function<QString()> note_;
};

// Builds a quota reading with the given remaining percentage, observation time and optional reset
// time. windowDuration is fixed, so every reading in these tests has the same window length.
QuotaSnapshot codexSnapshot(int remaining, Date observedAt, std::optional<Date> resetsAt) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = remaining;
    snapshot.observedAt = observedAt;
    snapshot.resetsAt = resetsAt;
    snapshot.windowDuration = 18000;
    return snapshot;
}

// The fixture owns the temporary home, the log, the in-memory store and the scheduler. These
// outlive each composition, and the raw pointers to the fakes are refreshed on every make().
class AppDelegateTests : public ::testing::Test {
protected:
    // Builds a fresh composition that has not been launched. Any earlier composition first gets
    // the shut-down and is then destroyed, so loops can call make() or launch() again and again
    // without leaving timers running.
    void make(const QStringList &switches = {}, AppLanguage language = AppLanguage::english) {
        if (composition) composition->delegate().applicationWillTerminate();
        composition.reset();
        // A test that sets store makes the app run over that file-backed store; otherwise the
        // in-memory defaults are used. keepAwakeNote repeats the same choice when it is called.
        SettingsStore &settings = store ? *store : static_cast<SettingsStore &>(defaults);
        // A returning user, unless a test meets a first start: the guide stays closed.
        if (guideFinished) settings.setValue(OnboardingWindowController::completedKey, true);
        // Each fake is reached through a raw pointer saved before its unique_ptr moves into peers.
        // The composition then owns the fakes, so these pointers are valid only until the next
        // make() or composition.reset().
        Peers peers;
        peers.display = display;
        auto item = std::make_unique<FakeStatusItem>(log);
        statusItem = item.get();
        peers.statusItem = std::move(item);
        auto codexSource = std::make_unique<FakeCodexRateLimitSource>(log);
        codex = codexSource.get();
        peers.codexRateLimits = std::move(codexSource);
        // The session-log source is the real one and reads under the temporary home, so a test can
        // write a log file there and watch it being parsed.
        peers.codexSessionLogs = std::make_unique<SessionLogQuotaSource>(home.environment());
        peers.claudeUsage = std::make_unique<FakeClaudeUsageSource>(log);
        peers.resetMonitor = std::make_unique<FakeCodexResetMonitorSource>(log);
        auto center = std::make_unique<RecordingNotificationCenter>();
        notifications = center.get();
        peers.notificationCenter = std::move(center);
        peers.linkOpener = std::make_unique<FakeLinkOpener>(log);
        peers.input = std::make_unique<FakeInputBackend>();
        peers.systemActions = std::make_unique<RecordingSystemActionRunner>();
        peers.applications = std::make_unique<UnknownApplications>();
        peers.keepAwakeLocations = keepAwakeLocations();
        peers.keepAwakeRunner = runner;
        // The real pkexec runner over the recording one: the calls show pkexec and its program.
        peers.privileged = std::make_shared<PkexecRunner>(runner);
        // Reads the store on every call and returns an empty note when keep-awake is off.
        const auto keepAwakeNote = [this] {
            const SettingsStore &settings = store ? *store : static_cast<SettingsStore &>(defaults);
            return settings.boolValue(KeepAwakeController::enabledKey) ? QStringLiteral(" (keep-awake on)") : QString();
        };
        auto inhibitor = std::make_unique<FakePower>(log, keepAwakeNote);
        power = inhibitor.get();
        peers.idleInhibitor = std::move(inhibitor);
        peers.displayPower = std::make_unique<FakePower>(log, keepAwakeNote);
        peers.environment = home.environment();
        peers.nodeScoreFolder = home.environment().appDataFolder();
        // As the application does: ending it runs the delegate's shut-down.
        auto terminate = [this] {
            log.add(QStringLiteral("terminate"));
            delegate->applicationWillTerminate();
        };
        // The argument list always starts with the program name, followed by the test's switches,
        // the way a real command line does.
        composition = std::make_unique<Composition>(
            Composition::Shared{settings, scheduler, QStringList{QStringLiteral("BrindleApp")} + switches, language,
                                terminate},
            std::move(peers));
        delegate = &composition->delegate();
    }

    // Runs make() and then finishLaunching(). Tests that must arrange the status item before the
    // launch call the two themselves.
    void launch(const QStringList &switches = {}, AppLanguage language = AppLanguage::english) {
        make(switches, language);
        delegate->finishLaunching();
    }

    // The drop-down panel's window, none before it first opened.
    QWidget *panel() { return composition->panel().window(); }
    bool panelShown() { return panel() && panel()->isVisible(); }
    // The island, once shown.
    IslandController &islandController() { return *composition->island().controller(); }

    // The root helper's files under the temporary home; the test's own user plays root.
    KeepAwakeLocations keepAwakeLocations() const {
        // Every path sits under home/system, so the helper, the unit and the lease files are
        // created only inside the temporary home.
        KeepAwakeLocations locations;
        const QString root = home.path() + QStringLiteral("/system");
        locations.baseFolder = root + QStringLiteral("/base");
        locations.installedHelper = root + QStringLiteral("/libexec/BrindleSleepHelper");
        locations.unitFile = root + QStringLiteral("/units/local.tessmark.brindle.sleephelper.service");
        locations.unitName = QStringLiteral("local.tessmark.brindle.sleephelper.service");
        locations.bundledHelper = root + QStringLiteral("/prefix/lib/brindle/BrindleSleepHelper");
        locations.systemctl = QStringLiteral("/usr/bin/systemctl");
        locations.rootUid = ::getuid();
        return locations;
    }
    // Derived from baseFolder; for uid 1000 it is <home>/system/base/uid-1000/lease.
    QString leasePath() const {
        return keepAwakeLocations().baseFolder + QStringLiteral("/uid-") + QString::number(::getuid()) +
               QStringLiteral("/lease");
    }

    // Runs the shut-down once more after each test; a repeated shut-down adds nothing, as the
    // shut-down test shows. Tests that reset the composition themselves null delegate first, so
    // both steps are skipped. The menu may still be up from a right-click.
    void TearDown() override {
        if (delegate) delegate->applicationWillTerminate();
        if (QWidget *menu = delegate ? delegate->settingsMenu() : nullptr) menu->hide();
    }

    // Created for each test; every path that the app or the fakes use lives under it.
    TemporaryHome home;
    CallLog log;
    // Copied into peers by make(), so a test must set it before make() or launch().
    DisplaySession display;
    // Tests that meet a first start clear this; while it is true, make() marks the guide completed
    // in whichever store is chosen.
    bool guideFinished = true;
    InMemorySettingsStore defaults;
    // When set, the store the application is made over instead of `defaults`.
    SettingsStore *store = nullptr;
    // Its manual clock drives every timer, and each start and stop is appended to log.
    RecordingScheduler scheduler{log};
    FakeStatusItem *statusItem = nullptr;
    FakeCodexRateLimitSource *codex = nullptr;
    RecordingNotificationCenter *notifications = nullptr;
    // Shared with the PkexecRunner wrapper, so calls made through pkexec and calls made directly
    // land in one list; setRule decides the exit status of every process.
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    FakePower *power = nullptr;
    std::unique_ptr<Composition> composition;
    AppDelegate *delegate = nullptr;
};

TEST_F(AppDelegateTests, LaunchDrawsTheItemReadsOnceAndStartsTheTimersOfTheFeaturesInOrder) {
    launch();
    // These six entries are the whole launch: the item is shown, each quota source is read once,
    // and each feature that has a timer starts it.
    EXPECT_EQ(log.calls, (QStringList{
                             "statusItem visible true",
                             "claude check",
                             "codex check",
                             "timer 15 start repeating tolerance 1.5",
                             "resetMonitor check",
                             "timer 600 start repeating",
                         }));
    EXPECT_EQ(notifications->authorizationRequests, 1);
    EXPECT_FALSE(statusItem->image.isNull());
    EXPECT_EQ(statusItem->accessibilityLabel, "Codex quota remaining unknown, showing Codex text, Native Battery");
    EXPECT_EQ(statusItem->help, "View quotas and Codex tasks");
    EXPECT_EQ(defaults.boolean(QuotaRefreshFeature::autoRefreshNoticeKey), true);

    delegate->finishLaunching();
    EXPECT_EQ(log.calls.size(), 6) << "a second launch must not start anything again";
    // The count is 2 because only the 15 s quota timer and the 600 s reset-monitor timer exist.
    EXPECT_EQ(scheduler.manual.activeTimerCount(), 2) << "no timer runs for a feature that does not exist";
}

TEST_F(AppDelegateTests, ALiveReadingReachesTheModelAndTheItemAndTheTimerReadsAgain) {
    launch({}, AppLanguage::simplifiedChinese);
    EXPECT_EQ(statusItem->help, "查看额度与 Codex 任务");
    const Date now = scheduler.now();
    // The reading resets one hour after it was taken, so it is still current when shown.
    codex->answer(Result::success(codexSnapshot(42, now, now.addingSeconds(3600))));
    ASSERT_TRUE(delegate->panelModel().snapshot().has_value());
    EXPECT_EQ(delegate->panelModel().snapshot()->remainingPercent, 42);
    EXPECT_EQ(statusItem->accessibilityLabel, "Codex 剩余额度 42%，显示 Codex 文字，原生电池");
    // A tray gets the square pictures of the same reading.
    ASSERT_FALSE(statusItem->squareImages.isEmpty());
    // Compared with a fresh render at size 16 in the native style at 42%, so the item's first
    // square picture must equal the renderer's own output.
    EXPECT_EQ(statusItem->squareImages.first(), TrayIconRenderer::image(BatteryStyle::native, 42, 16));

    // Worked example with the 15 s repeating timer: at 14.9 s only the launch's read has happened,
    // and at 15.0 s the second read starts.
    scheduler.manual.advance(14.9);
    EXPECT_EQ(log.starting("codex check").size(), 1);
    scheduler.manual.advance(0.1);
    EXPECT_EQ(log.starting("codex check").size(), 2);

    // A reading still in flight is not asked for again.
    scheduler.manual.advance(15);
    EXPECT_EQ(log.starting("codex check").size(), 2);

    // Once the window has reset the item shows it full, though no new reading came.
    codex->answer(Result::success(codexSnapshot(5, scheduler.now(), scheduler.now().addingSeconds(10))));
    EXPECT_TRUE(statusItem->accessibilityLabel.startsWith("Codex 剩余额度 5%"));
    scheduler.manual.advance(15);
    codex->answer(Result::failure(CodexRateLimitFailure::of(CodexRateLimitFailure::Kind::timedOut)));
    delegate->updateStatusPresentation();
    EXPECT_TRUE(statusItem->accessibilityLabel.startsWith("Codex 剩余额度 100%"));
}

TEST_F(AppDelegateTests, TheToolTipAndThePictureAreSentToTheItemOnlyWhenTheyChange) {
    launch();
    // The fake item counts each tip and picture it receives, so the test can tell a real send from
    // a repeated one.
    const int atLaunch = statusItem->toolTipCount;
    const int imagesAtLaunch = statusItem->imageCount;
    // A redraw with nothing new sends neither the tip nor the picture.
    delegate->updateStatusPresentation();
    EXPECT_EQ(statusItem->toolTipCount, atLaunch);
    EXPECT_EQ(statusItem->imageCount, imagesAtLaunch);

    const Date now = scheduler.now();
    codex->answer(Result::success(codexSnapshot(42, now, now.addingSeconds(3600))));
    EXPECT_EQ(statusItem->toolTipCount, atLaunch + 1);
    const int imagesBefore = statusItem->imageCount;
    scheduler.manual.advance(15);
    // The percentage and reset time are the same; only observedAt is later, and that alone does
    // not count as a change.
    codex->answer(Result::success(codexSnapshot(42, scheduler.now(), now.addingSeconds(3600))));
    EXPECT_EQ(statusItem->imageCount, imagesBefore) << "the same picture is not drawn again";
    EXPECT_EQ(statusItem->toolTipCount, atLaunch + 1) << "nor the same tip sent again";

    scheduler.manual.advance(15);
    // One point lower, 42 to 41, changes both the picture and the tip.
    codex->answer(Result::success(codexSnapshot(41, scheduler.now(), now.addingSeconds(3600))));
    EXPECT_EQ(statusItem->imageCount, imagesBefore + 1) << "a new percentage is a new picture";
    EXPECT_EQ(statusItem->toolTipCount, atLaunch + 2);
}

TEST_F(AppDelegateTests, ACodexSourceFailingFromTheStartFallsBackToTheSessionLogsUnderHome) {
    launch({}, AppLanguage::english);
    // With cliMissing from the start and no session log under the home, the model gets a failure
    // detail but no snapshot, and the status text is the fixed Chinese one even in English.
    codex->answer(Result::failure(CodexRateLimitFailure::of(CodexRateLimitFailure::Kind::cliMissing)));
    // The fallback's result is awaited rather than checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->panelModel().codexLimitDetail().isEmpty(); }, 5000));
    EXPECT_EQ(delegate->panelModel().codexLimitStatus(), "暂未读取到 Codex 额度") << "Chinese in every language";
    EXPECT_FALSE(delegate->panelModel().codexSnapshot());

    // A token_count event whose primary window is 40% used; the fallback turns it into 100 − 40 =
    // 60% remaining.
    home.writeFile(".codex/sessions/rollout.jsonl",
                   R"({"timestamp":"2026-01-01T00:00:00Z","type":"event_msg","payload":{"type":"token_count",)"
                   R"("rate_limits":{"limit_id":"codex","primary":{"used_percent":40}}}})"
                   "\n");
    // A user refresh asks the live source again. The log is used only because that read fails too.
    delegate->panelModel().requestQuotaRefresh();
    codex->answer(Result::failure(CodexRateLimitFailure::of(CodexRateLimitFailure::Kind::cliMissing)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->panelModel().codexSnapshot().has_value(); }, 5000));
    EXPECT_EQ(delegate->panelModel().codexSnapshot()->remainingPercent, 60);
    EXPECT_EQ(delegate->panelModel().codexLimitStatus(), "实时读取失败，显示本地记录");
    EXPECT_TRUE(statusItem->accessibilityLabel.contains("60%")) << statusItem->accessibilityLabel.toStdString();
}

TEST_F(AppDelegateTests, ShutDownStopsTheTimersTheResetMonitorAndTheCodexChildOnce) {
    launch();
    log.calls.clear();
    delegate->applicationWillTerminate();
    // The shut-down order: both timers stop first, then the reset monitor, then the codex source.
    EXPECT_EQ(log.calls, (QStringList{
                             "timer 15 stop",
                             "timer 600 stop",
                             "resetMonitor invalidate",
                             "codex invalidate",
                         }));
    // The second call adds nothing, and then an hour of clock and a user refresh add nothing
    // either, so the log stays at four entries.
    delegate->applicationWillTerminate();
    scheduler.manual.advance(3600);
    EXPECT_EQ(log.calls.size(), 4) << "nothing runs after the shut-down";
    delegate->panelModel().requestQuotaRefresh();
    EXPECT_EQ(log.calls.size(), 4) << "nor does the user's refresh";
}

TEST_F(AppDelegateTests, KeepAwakeDropsAnOldLeaseAtLaunchAndLetsTheMachineSleepFirstAtShutDown) {
    // Writes a lease at leasePath(), making its folders first, the way an earlier run would have
    // left it.
    const auto writeLease = [this] {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(leasePath()).path()));
        QFile lease(leasePath());
        ASSERT_TRUE(lease.open(QIODevice::WriteOnly));
        lease.write("1\n");
    };
    writeLease();
    defaults.setValue(KeepAwakeController::enabledKey, true);
    // With a stale lease and the enabled flag on, the launch removes the lease, clears the flag
    // and reports the manual sleep state as off.
    launch();
    EXPECT_FALSE(QFile::exists(leasePath())) << "a lease of an earlier run is dropped";
    EXPECT_FALSE(defaults.boolValue(KeepAwakeController::enabledKey));
    EXPECT_EQ(delegate->panelModel().sleepState(), ManualSleepState::off);

    // Display sleep holds the machine for running tasks, and keep-awake is on.
    power->held = true;
    writeLease();
    defaults.setValue(KeepAwakeController::enabledKey, true);
    log.calls.clear();
    delegate->applicationWillTerminate();
    // The release comes first, and its note shows keep-awake was still on at that moment; the
    // lease and flag are gone afterwards.
    EXPECT_EQ(log.calls, (QStringList{
                             "inhibitor release (keep-awake on)",
                             "timer 15 stop",
                             "timer 600 stop",
                             "resetMonitor invalidate",
                             "codex invalidate",
                         }));
    EXPECT_FALSE(QFile::exists(leasePath())) << "then keep-awake stops, before the rest";
    EXPECT_FALSE(defaults.boolValue(KeepAwakeController::enabledKey));
}

TEST_F(AppDelegateTests, TheToolbarsKeepAwakeButtonAsksThenReachesTheHelperAndItsFailureShows) {
    // The helper beside the app is there, but the administrator's password is refused.
    const QString bundled = keepAwakeLocations().bundledHelper;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(bundled).path()));
    QFile helper(bundled);
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.write("#!/bin/sh\n");
    helper.close();
    // Read, write and execute for the owner, read and execute for group and others, so the bundled
    // helper exists as an executable file.
    ASSERT_TRUE(helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Every process the runner starts exits with 126, which stands for the refused password in
    // this scenario, so the install through pkexec fails.
    runner->setRule([](const ProcessRequest &) { return 126; });
    launch();
    // handleStatusItemClick is called directly here, bypassing the fake item's clicked signal.
    delegate->handleStatusItemClick(StatusItemClick::left, QPoint(400, 10));
    ASSERT_TRUE(panelShown());
    auto *button = panel()->findChild<QPushButton *>(QStringLiteral("keepAwakeButton"));
    ASSERT_NE(button, nullptr);

    // Answers the confirmation with "Enabled", then closes the failure's alert.
    QStringList dialogs;
    // Polls every 10 ms and records the text of each visible modal box. The confirmation is
    // answered through its button named enable, and the failure alert, which has no such button,
    // is accepted.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        dialogs << box->text();
        if (auto *enable = box->findChild<QPushButton *>(QStringLiteral("enable")))
            enable->click();
        else
            box->accept();
    });
    answer.start(10);
    button->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Once the runner has been called, each poll moves the manual clock one second, so
            // work the controller scheduled on that clock gets its turn.
            if (!runner->calls().empty()) scheduler.manual.advance(1);
            return dialogs.size() >= 2;
        },
        20000));
    answer.stop();

    EXPECT_EQ(dialogs.first(), "Keep the computer awake manually?");
    EXPECT_EQ(dialogs.at(1), KeepAwakeActions::failureTitle(AppLanguage::english));
    ASSERT_FALSE(runner->calls().empty());
    // The first call is pkexec, then the bundled helper, --install and the user's uid, which shows
    // PkexecRunner put pkexec in front of the controller's request.
    EXPECT_EQ(runner->calls().front(),
              (QStringList{"/usr/bin/pkexec", bundled, "--install", QString::number(::getuid())}))
        << "the controller asked for its helper to be installed";
    // After the refusal the panel shows the failed state, and the enabled flag is not stored.
    EXPECT_EQ(delegate->panelModel().sleepState(), ManualSleepState::failed);
    EXPECT_FALSE(defaults.boolValue(KeepAwakeController::enabledKey));
}

TEST_F(AppDelegateTests, TheToolbarsDisplayOffButtonTurnsTheScreensOff) {
    launch();
    delegate->handleStatusItemClick(StatusItemClick::left, QPoint(400, 10));
    ASSERT_TRUE(panelShown());
    auto *button = panel()->findChild<QPushButton *>(QStringLiteral("displayOffButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    // Exactly one "display off" entry, from the second FakePower instance.
    EXPECT_EQ(log.starting("display off").size(), 1);
    EXPECT_FALSE(panelShown()) << "the panel closes before the screens go off";
}

TEST_F(AppDelegateTests, TheToolbarsNodeScoreButtonOpensTheOneNodeScoreWindow) {
    // Windows are found by title among the top-level widgets, so the check holds however the
    // window is created.
    auto nodeScoreWindows = [] {
        QList<QWidget *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowTitle() == QStringLiteral("节点评分")) windows.append(widget);
        return windows;
    };
    launch();
    EXPECT_TRUE(nodeScoreWindows().isEmpty()) << "made on first use";
    // Two presses: the first creates the window and then closes it, and the second must show that
    // same window again rather than add another.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        delegate->handleStatusItemClick(StatusItemClick::left, QPoint(400, 10));
        ASSERT_TRUE(panelShown());
        auto *button = panel()->findChild<QPushButton *>(QStringLiteral("nodeScoresButton"));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_FALSE(panelShown());
        ASSERT_EQ(nodeScoreWindows().size(), 1);
        EXPECT_TRUE(nodeScoreWindows().first()->isVisible());
        if (press == 0) nodeScoreWindows().first()->close();
    }

    // "--show-node-scores" opens it once the launch has run.
    launch({QStringLiteral("--show-node-scores")});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QList<QWidget *> windows = nodeScoreWindows();
        return windows.size() == 1 && windows.first()->isVisible();
    }));
}

TEST_F(AppDelegateTests, SigtermQuitsThroughTheShutDown) {
    launch();
    // Installed after the launch, with received connected to quit, which ends in the composition's
    // terminate callback.
    TerminationSignals signals;
    ASSERT_TRUE(signals.isInstalled());
    QObject::connect(&signals, &TerminationSignals::received, delegate, &AppDelegate::quit);
    log.calls.clear();
    // raise delivers SIGTERM to this process; the result is awaited on the event loop rather than
    // checked at once.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.calls.contains("codex invalidate"); }, 5000));
    // "terminate" first shows the quit went through the application's ending, and "codex
    // invalidate" last shows the whole shut-down ran.
    EXPECT_EQ(log.calls.first(), "terminate");
    EXPECT_EQ(log.calls.last(), "codex invalidate");
}

TEST_F(AppDelegateTests, TheSettingsMenuHasItsTwoEntriesInEitherLanguage) {
    for (const AppLanguage language : AppLanguages::allCases) {
        SCOPED_TRACE(AppLanguages::toRawValue(language).toStdString());
        launch({}, language);
        const QList<QAction *> actions = delegate->settingsMenu()->actions();
        // Three actions, the separator included: settings, a separator and quit. The expected
        // texts are the same in every language.
        ASSERT_EQ(actions.size(), 3);
        // The key also follows the title, for tray hosts that cannot name a comma.
        EXPECT_EQ(actions[0]->text(), "设置…\tCtrl+,");
        EXPECT_EQ(actions[0]->shortcut(), QKeySequence("Ctrl+,"));
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_EQ(actions[2]->text(), "退出Varnel");
        EXPECT_EQ(actions[2]->shortcut(), QKeySequence("Ctrl+Q"));
        // Shut down before the next language's launch, so only one composition's menu exists at a
        // time.
        delegate->applicationWillTerminate();
    }
}

TEST_F(AppDelegateTests, TheQuitEntryEndsTheApplicationThroughTheShutDown) {
    launch();
    log.calls.clear();
    // Triggering the action, not calling quit, checks that the menu entry is wired to the
    // terminate path.
    delegate->quitAction()->trigger();
    ASSERT_FALSE(log.calls.isEmpty());
    EXPECT_EQ(log.calls.first(), "terminate");
    EXPECT_TRUE(log.calls.contains("codex invalidate"));
}

TEST_F(AppDelegateTests, ALeftClickTogglesThePanelUnderTheItem) {
    launch();
    // The item spans x 700 to 739 and is 24 px tall, so the panel opens just below it at y 24.
    statusItem->geometry = QRect(700, 0, 40, 24);
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panel()->width(), StatusPanelController::panelWidth);
    EXPECT_EQ(panel()->y(), 24);
    // panelWidth is fixed, so a right edge at 799 puts the left edge at 800 − panelWidth rather
    // than following the item.
    EXPECT_EQ(panel()->geometry().right(), 799) << "kept on the screen";

    // The same click on the same item closes the open panel.
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    EXPECT_FALSE(panelShown());
}

TEST_F(AppDelegateTests, TheClosedPanelIsNotReloadedAndCatchesUpAsItOpens) {
    launch();
    statusItem->geometry = QRect(700, 0, 40, 24);
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    auto *view = panel()->findChild<StatusPanelView *>();
    ASSERT_NE(view, nullptr);
    // The height with no readings, kept to compare with the height after content arrives.
    const int emptyHeight = panel()->height();
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    ASSERT_FALSE(panelShown());

    const Date now = scheduler.now();
    codex->answer(Result::success(codexSnapshot(42, now, now.addingSeconds(3600))));
    // The view is only marked stale while the panel is closed; its height is not recomputed yet.
    EXPECT_TRUE(view->isStale()) << "a reading while closed is only noted";

    scheduler.manual.advance(1); // past the guard against the closing click reopening it
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(view->isStale());
    // On opening, the view catches up and the window takes its new size hint before it is shown.
    EXPECT_EQ(panel()->height(), view->sizeHint().height()) << "sized for the new content before it shows";
    EXPECT_NE(panel()->height(), emptyHeight);
}

TEST_F(AppDelegateTests, ThePanelShowsTheRealViewAndItsSettingsButtonClosesIt) {
    launch();
    statusItem->geometry = QRect(700, 0, 40, 24);
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    ASSERT_TRUE(panelShown());
    const auto *view = panel()->findChild<StatusPanelView *>();
    ASSERT_NE(view, nullptr);
    // The window is sized to the real StatusPanelView's hint, so this is the view itself and not a
    // placeholder.
    EXPECT_EQ(panel()->height(), view->sizeHint().height());
    auto *settings = panel()->findChild<QPushButton *>(QStringLiteral("settingsButton"));
    ASSERT_NE(settings, nullptr);
    settings->click();
    EXPECT_FALSE(panelShown());
}

TEST_F(AppDelegateTests, ARightClickClosesThePanelAndPopsTheMenuAtThePointer) {
    launch();
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(400, 10));
    ASSERT_TRUE(panelShown());

    // A right click closes the panel first and then pops the settings menu.
    Q_EMIT statusItem->clicked(StatusItemClick::right, QPoint(400, 10));
    EXPECT_FALSE(panelShown());
    QMenu *menu = delegate->settingsMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // Either the menu covers the point one pixel inside the click, or its top-left corner is
    // exactly at the click; both are accepted.
    EXPECT_TRUE(menu->geometry().contains(QPoint(401, 11)) || menu->geometry().topLeft() == QPoint(400, 10));
    menu->hide();
}

TEST_F(AppDelegateTests, ShowPanelOpensThePanelInTheMenuBarModeEvenWithShowIsland) {
    struct Case {
        QStringList switches;
        bool statusItemVisible;
        bool panelOpen;
        PanelDisplayMode storedMode;
    };
    // With --show-panel, menu-bar mode is stored and the item is shown even when --show-island is
    // also given; --show-island alone stores island and hides the item.
    const Case cases[] = {
        {{}, true, false, PanelDisplayMode::menuBar},
        {{"--show-panel"}, true, true, PanelDisplayMode::menuBar},
        // The island stands in for the item.
        {{"--show-island"}, false, false, PanelDisplayMode::island},
        {{"--show-island", "--show-panel"}, true, true, PanelDisplayMode::menuBar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switches.join(u' ').toStdString());
        // The stored mode is removed each round, so one case's switch cannot leak into the next.
        defaults.removeValue(DisplaySettings::panelDisplayModeKey);
        make(c.switches);
        // The item is placed before the launch, so --show-panel can open under it at once.
        statusItem->geometry = QRect(600, 0, 24, 24);
        delegate->finishLaunching();
        // Opening driven by a switch happens on a later pass of the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(statusItem->isVisible(), c.statusItemVisible);
        EXPECT_EQ(panelShown(), c.panelOpen);
        EXPECT_EQ(DisplaySettings(defaults).panelDisplayMode.value(), c.storedMode);
        EXPECT_EQ(delegate->panelModel().displayMode(), c.storedMode);
        delegate->applicationWillTerminate();
    }
}

TEST_F(AppDelegateTests, ShowPanelWaitsForTheItemToBePlacedThenOpensAtTheFallBackPlace) {
    make();
    // The item is shown but its geometry stays empty, so the delegate cannot place the panel yet.
    statusItem->setVisible(true);
    // The tray never says where the item is: thirteen looks, then the panel opens at the pointer.
    delegate->showPanelWhenStatusItemIsPlaced(0);
    for (int look = 1; look <= 11; ++look) {
        scheduler.manual.advance(AppDelegate::statusItemPlacementRetrySeconds);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(panelShown());
    scheduler.manual.advance(AppDelegate::statusItemPlacementRetrySeconds);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panelShown()) << "the thirteenth look gives up waiting";
    // Another second of clock passes, and no retry is left pending that could toggle the panel
    // shut.
    scheduler.manual.advance(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panelShown()) << "and was the last: nothing toggles it again";
    composition->panel().close();

    // Placed on the second look: the panel opens under the item at once.
    delegate->showPanelWhenStatusItemIsPlaced(0);
    statusItem->geometry = QRect(600, 0, 24, 24);
    scheduler.manual.advance(AppDelegate::statusItemPlacementRetrySeconds);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panelShown());
    scheduler.manual.advance(5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panelShown());
}

// Top-level widgets named islandWindow; counting them shows whether a second island was made.
QList<QWidget *> islandWindows() {
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("islandWindow")) windows << widget;
    return windows;
}

TEST_F(AppDelegateTests, SwitchingToTheIslandHidesTheItemAndMakesTheIslandOnce) {
    launch();
    EXPECT_TRUE(islandWindows().isEmpty()) << "the island is made on first use";
    composition->panel().toggle(std::nullopt, QPoint(10, 10));
    ASSERT_TRUE(panelShown());

    // The second argument asks for the surface to open; false here leaves the island collapsed.
    delegate->setPanelDisplayMode(PanelDisplayMode::island, false);
    EXPECT_FALSE(statusItem->isVisible());
    EXPECT_FALSE(panelShown()) << "the open panel closes";
    ASSERT_EQ(islandWindows().size(), 1);
    QWidget *island = islandWindows().first();
    EXPECT_TRUE(island->isVisible());
    EXPECT_FALSE(islandController().isExpanded()) << "the settings' switch never opens it";
    EXPECT_EQ(DisplaySettings(defaults).panelDisplayMode.value(), PanelDisplayMode::island);

    // Back to the menu bar with opening asked for: the island hides at once, and the panel opens
    // on the next event pass, not inside this call.
    delegate->setPanelDisplayMode(PanelDisplayMode::menuBar, true);
    EXPECT_TRUE(statusItem->isVisible());
    EXPECT_FALSE(island->isVisible());
    EXPECT_FALSE(panelShown()) << "the panel opens on the next pass";
    QCoreApplication::processEvents();
    EXPECT_TRUE(panelShown());

    // Back to the island, open at once: the same window.
    delegate->setPanelDisplayMode(PanelDisplayMode::island, true);
    EXPECT_TRUE(island->isVisible());
    EXPECT_TRUE(islandController().isExpanded());
    EXPECT_EQ(islandWindows().size(), 1) << "made once";

    // The shut-down also hides the island window, which outlives the call.
    delegate->applicationWillTerminate();
    EXPECT_FALSE(island->isVisible()) << "the island is off after the shut-down";
}

TEST_F(AppDelegateTests, UnderWaylandTheItemStandsInForTheIslandAndTheChoiceIsKept) {
    // Set before the launch, because make() copies display into peers.
    display = DisplaySession::wayland();
    DisplaySettings(defaults).panelDisplayMode.set(PanelDisplayMode::island);
    launch({QStringLiteral("--show-island")});
    // The item stays visible, and the stored island choice is left untouched.
    EXPECT_TRUE(statusItem->isVisible());
    EXPECT_TRUE(islandWindows().isEmpty()) << "no island is made where it cannot be placed";
    EXPECT_EQ(DisplaySettings(defaults).panelDisplayMode.value(), PanelDisplayMode::island)
        << "kept for an X11 session";
}

// Clicks on the panel's and the island's own widgets, through the wiring the application uses.
TEST_F(AppDelegateTests, PanelAndIslandClicksReachTheSameFeatures) {
    // The raw page value 3 is stored under the page key, and settingsOpenOnTheStoredPage expects
    // it to open as the global-shortcut page.
    defaults.setValue(QStringLiteral("settingsSelectedPage"), SettingsValue{qint64(3)});
    launch();
    statusItem->geometry = QRect(700, 0, 40, 24);
    SettingsWindowController &settings = composition->settings().windowController();
    // Waits for the window, checks its page, then closes it, so the next click can open it again.
    const auto settingsOpenOnTheStoredPage = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return settings.isShown(); }));
        EXPECT_EQ(settings.activePage(), SettingsPage::globalShortcut);
        settings.window()->close();
        ASSERT_FALSE(settings.isShown());
    };

    // The toolbar's gear and briefcase: the panel closes and the settings window opens.
    for (const char *name : {"settingsButton", "quickToolsButton"}) {
        SCOPED_TRACE(name);
        Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
        ASSERT_TRUE(panelShown());
        auto *button = panel()->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_FALSE(panelShown());
        settingsOpenOnTheStoredPage();
    }

    // The island's gear: the island closes, then the same window.
    delegate->setPanelDisplayMode(PanelDisplayMode::island, true);
    ASSERT_TRUE(islandController().isExpanded());
    // The card is taken once, while the island is expanded, and reused for every click below.
    DailyPanelContent *card = islandController().hosting()->card();
    ASSERT_NE(card, nullptr);
    const auto clickControl = [&](const char *name) {
        IslandControl *control = card->control(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        // A real mouse click at the control's centre, so it goes through the control's own event
        // handling.
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    };
    clickControl("islandSettings");
    EXPECT_FALSE(islandController().isExpanded());
    settingsOpenOnTheStoredPage();

    // The task list's "打开" opens the selected provider's app, the island closed first; no app
    // is installed in the test's home, so the not-installed notice comes up.
    islandController().open();
    ASSERT_TRUE(islandController().isExpanded());
    bool surfaceWasOpen = true;
    QString notice;
    {
        // Records whether the island was still open while the notice was visible, and what the
        // notice said.
        const MessageBoxAnswer missing([&](QMessageBox &box) {
            surfaceWasOpen = islandController().isExpanded();
            notice = box.text();
        });
        clickControl("islandOpenTasks");
        ASSERT_TRUE(missing.waitForAnswer());
    }
    EXPECT_FALSE(surfaceWasOpen);
    EXPECT_EQ(notice, QStringLiteral("Codex is not installed"));

    // A Claude desktop session with no handler ends in a notice, from either surface, which
    // closes before the session would come forward.
    ClaudeCodeSession session;
    session.id = QStringLiteral("local_x");
    session.origin = ClaudeCodeSession::DesktopOrigin{QStringLiteral("local_x")};
    // Choosing Claude scans the home's sessions, of which there are none; the session is put in
    // once that scan has emptied the list, so that it cannot overwrite it later.
    StatusPanelModel &model = composition->model();
    model.updateClaudeSessions({session});
    model.selectQuotaProvider(QuotaProvider::claude);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.claudeSessions().isEmpty(); }));
    model.updateClaudeSessions({session});
    // Lets the model's change reach the island's rows before the island opens.
    QCoreApplication::processEvents();
    islandController().open();
    ASSERT_TRUE(islandController().isExpanded());
    // The rows are laid out explicitly, so that rowRect(0) has a real position to click.
    card->layoutRows();
    surfaceWasOpen = true;
    notice.clear();
    {
        const MessageBoxAnswer answer([&](QMessageBox &box) {
            surfaceWasOpen = islandController().isExpanded();
            notice = box.text();
        });
        IslandTaskRowsView *rows = card->taskRows();
        // Clicks the first row's centre, the only session in the list.
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(0).center().toPoint());
        ASSERT_TRUE(answer.waitForAnswer());
    }
    EXPECT_EQ(notice, QStringLiteral("Could not open this session in Claude."));
    EXPECT_FALSE(surfaceWasOpen) << "the island closes before the session opens";

    delegate->setPanelDisplayMode(PanelDisplayMode::menuBar, false);
    Q_EMIT statusItem->clicked(StatusItemClick::left, QPoint(720, 12));
    ASSERT_TRUE(panelShown());
    auto *claudeList = panel()->findChild<ClaudeSessionSection *>();
    ASSERT_TRUE(claudeList && !claudeList->rows().isEmpty());
    // Seen as the row actions begin to open, after the application's own wiring: a notice would
    // close the panel anyway, a terminal coming forward would not.
    surfaceWasOpen = true;
    const QMetaObject::Connection watch =
        QObject::connect(&composition->rowActions(), &RowActions::aboutToOpen, [&] { surfaceWasOpen = panelShown(); });
    notice.clear();
    {
        const MessageBoxAnswer answer([&](QMessageBox &box) { notice = box.text(); });
        claudeList->rows().first()->click();
        ASSERT_TRUE(answer.waitForAnswer());
    }
    // Disconnected because the lambda captures locals by reference that end with this test.
    QObject::disconnect(watch);
    EXPECT_EQ(notice, QStringLiteral("Could not open this session in Claude."));
    EXPECT_FALSE(surfaceWasOpen) << "the panel closes before the session opens";
}

} // namespace

// The settings window through the shell.

TEST_F(AppDelegateTests, TheMenusSettingsEntryOpensTheWindowAndItsChangeOutlivesARestart) {
    // A real JSON settings file under the temporary home, kept in store so that make() uses it.
    const QString path = home.path() + QStringLiteral("/config/brindle/local.tessmark.brindle.json");
    auto file = std::make_unique<JsonFileSettingsStore>(path);
    store = file.get();
    launch();
    // The picture count before any style change, to show the change redraws the item at once.
    const int drawn = statusItem->imageCount;
    delegate->settingsAction()->trigger();
    SettingsWindowController &settings = composition->settings().windowController();
    QWidget *window = settings.window();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "通用 — Varnel设置");
    EXPECT_TRUE(log.starting("timer").filter(u"tolerance 0.5").isEmpty()) << "the general page polls nothing";
    // The mouse-wheel page looks at the rights every 2 s while on show.
    settings.show(SettingsPage::scrollReversal);
    const QStringList polls = log.starting("timer").filter(u"start repeating tolerance 0.5");
    ASSERT_EQ(polls.size(), 1);
    // Keeps the first two words, so "timer 2 start repeating tolerance 0.5" becomes "timer 2", and
    // the matching "timer 2 stop" can be looked up.
    const QString poll = polls[0].section(u' ', 0, 1);

    // The appearance page from the list, then the last style.
    auto *list = window->findChild<QListWidget *>(QStringLiteral("settingsPageList"));
    // The page is chosen by its visible title, as a user would, rather than through the page enum.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == "外观") list->setCurrentRow(row);
    ASSERT_EQ(settings.activePage(), SettingsPage::appearance);
    auto *styles = settings.activeContentView()->findChild<SegmentedControl *>(QStringLiteral("batteryStyleSegments"));
    ASSERT_NE(styles, nullptr);
    EXPECT_TRUE(log.calls.contains(poll + " stop")) << "the poll ends when its page is left";
    // Segment 3 is the last style; the reload below reads it back as digits.
    QTest::mouseClick(styles, Qt::LeftButton, {}, styles->segmentRect(3).center());
    EXPECT_GT(statusItem->imageCount, drawn) << "the status item is drawn in the new style at once";
    window->close();

    // Everything is shut down and destroyed, then the file is reopened from disk, so the checks
    // see only what was written.
    delegate->applicationWillTerminate();
    composition.reset();
    delegate = nullptr;
    file = std::make_unique<JsonFileSettingsStore>(path);
    store = file.get();
    EXPECT_EQ(DisplaySettings(*file).batteryStyle.value(), BatteryStyle::digits);
    launch();
    delegate->settingsAction()->trigger();
    SettingsWindowController &again = composition->settings().windowController();
    EXPECT_EQ(again.activePage(), SettingsPage::appearance) << "the page chosen last time";
    EXPECT_EQ(again.activeContentView()
                  ->findChild<SegmentedControl *>(QStringLiteral("batteryStyleSegments"))
                  ->selectedIndex(),
              3);
    again.window()->close();
    delegate->applicationWillTerminate();
    // store and delegate are cleared, so TearDown and any later make() do not touch the destroyed
    // file or composition.
    composition.reset();
    delegate = nullptr;
    store = nullptr;
}

namespace {

// A settings file whose writes can be refused at will, root or not; the file stays readable.
class RefusingSettingsFile final : public JsonFileSettingsStore {
public:
    using JsonFileSettingsStore::JsonFileSettingsStore;
    // Checked on every commit; tests switch it on and off between steps.
    bool refusing = false;

protected:
    // While refusing is set, the base commit is never called, so nothing reaches disk, but reads
    // still come from the existing file.
    bool commit(QSaveFile &file) override { return !refusing && JsonFileSettingsStore::commit(file); }
};

// Finds the guide by object name among the top-level widgets; returns null if it was never made.
QWidget *guideWindow() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("onboarding.window")) return widget;
    return nullptr;
}

// Visible message boxes among the top-level widgets; counting them shows whether a refusal was
// told.
QList<QMessageBox *> visibleAlerts() {
    QList<QMessageBox *> alerts;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) alerts << box;
    return alerts;
}

} // namespace

// What a start does by itself is no change of the user's: over a settings file that takes
// nothing, the launch, the guide, the first readings and a later start ask nothing.
TEST_F(AppDelegateTests, AStartOverAnUnwritableFileAsksNothing) {
    struct Case {
        const char *name;
        bool storedFile;
        DisplaySession display;
    };
    // A first start in an empty folder, a stored file on X11, and a stored island on Wayland.
    const Case cases[] = {
        {"an empty folder: a first start", false, DisplaySession::x11(QStringLiteral(":0"))},
        {"a stored file", true, DisplaySession::x11(QStringLiteral(":0"))},
        {"a stored island on Wayland, where the tray item stands in", true, DisplaySession::wayland()},
    };
    // Each case gets its own config-N folder, so a file stored for one case is never read by the
    // next.
    int folder = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            home.path() + QStringLiteral("/config-%1/brindle/local.tessmark.brindle.json").arg(++folder);
        if (c.storedFile) {
            // Written through a plain store before the refusing one opens it. The case then starts
            // from a real file holding an island, the claude provider, one hidden session id and a
            // finished guide.
            JsonFileSettingsStore stored(path);
            stored.setValue(DisplaySettings::panelDisplayModeKey, QStringLiteral("island"));
            stored.setValue(DisplaySettings::selectedQuotaProviderKey, QStringLiteral("claude"));
            stored.setValue(StatusPanelModel::hiddenClaudeSessionIDsKey, QStringList{QStringLiteral("gone")});
            stored.setValue(OnboardingWindowController::completedKey, true);
            ASSERT_TRUE(stored.lastWriteSucceeded());
        }
        auto file = std::make_unique<RefusingSettingsFile>(path);
        file->refusing = true;
        // Connects the refusal alerts to this file, so the expectation of no visible box below
        // really shows that the refused writes went untold.
        SettingsFileAlerts::tellRefusedChanges(*file, AppText{});
        store = file.get();
        display = c.display;
        // Left false, so make() does not mark the guide finished and the first-start case meets
        // it.
        guideFinished = false;

        launch();
        QCoreApplication::sendPostedEvents(); // the guide's turn, after the launch
        // Only the empty folder opens the guide, because each stored file marks it finished.
        EXPECT_EQ(guideWindow() && guideWindow()->isVisible(), !c.storedFile);
        EXPECT_EQ(composition->model().displayMode(),
                  c.storedFile ? PanelDisplayMode::island : PanelDisplayMode::menuBar);
        // The first readings and what they bring along: the tasks' memory, the Claude sessions.
        const Date now = scheduler.now();
        codex->answer(CodexRateLimitSource::Result::success(codexSnapshot(42, now, now.addingSeconds(3600))));
        // The key shows up in the store although every commit is refused, so the in-memory side
        // keeps what the file would not.
        EXPECT_TRUE(QTest::qWaitFor([&] { return file->contains(TaskStatusStore::notificationStateKey); }, 10000));
        if (c.storedFile) {
            // The stored hidden id is cleared once the sessions are read, another change the file
            // refuses.
            EXPECT_TRUE(QTest::qWaitFor([&] { return composition->model().hiddenClaudeSessionIDs().isEmpty(); }));
        }
        scheduler.manual.advance(15);
        codex->answer(
            CodexRateLimitSource::Result::success(codexSnapshot(41, scheduler.now(), now.addingSeconds(3600))));
        // Another start with no switches, as the running instance hears of it.
        delegate->openForAnotherStart({});
        QCoreApplication::processEvents();

        EXPECT_TRUE(visibleAlerts().isEmpty())
            << (visibleAlerts().isEmpty() ? QString()
                                          : visibleAlerts()[0]->text() + u' ' + visibleAlerts()[0]->informativeText())
                   .toStdString();
        // The last write failed, which shows the file was asked and refused rather than never
        // asked.
        EXPECT_FALSE(file->lastWriteSucceeded()) << "the file was asked all the same";

        // Closes whatever the case left open, then shuts down and clears the pointers before the
        // next case makes a new composition.
        for (QMessageBox *alert : visibleAlerts())
            alert->close();
        if (QWidget *guide = guideWindow()) guide->close();
        delegate->applicationWillTerminate();
        composition.reset();
        delegate = nullptr;
        store = nullptr;
    }
}

TEST_F(AppDelegateTests, AnIslandTheSettingsFileRefusedLeavesTheItemThePageAndTheNextStartAsStored) {
    const QString path = home.path() + QStringLiteral("/config/brindle/local.tessmark.brindle.json");
    auto file = std::make_unique<RefusingSettingsFile>(path);
    SettingsFileAlerts::tellRefusedChanges(*file, AppText{});
    // Stored while writes still succeed, so the file on disk says menuBar.
    file->setValue(DisplaySettings::panelDisplayModeKey, QStringLiteral("menuBar"));
    store = file.get();
    launch();
    SettingsWindowController &settings = composition->settings().windowController();
    settings.show(SettingsPage::general);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window()));
    auto *modes = settings.activeContentView()->findChild<SegmentedControl *>(QStringLiteral("displayModeSegments"));
    ASSERT_NE(modes, nullptr);
    // Index 1 is the tray item's segment and index 0 the island's, as the click and the checks
    // below read them.
    ASSERT_EQ(modes->selectedIndex(), 1);

    file->refusing = true;
    // With writes refused, clicking the island's segment must leave the page, the item, the model
    // and the file as they were.
    QTest::mouseClick(modes, Qt::LeftButton, {}, modes->segmentRect(0).center());
    QList<QMessageBox *> alerts;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) alerts << box;
    ASSERT_EQ(alerts.size(), 1) << "told once";
    EXPECT_EQ(alerts[0]->text(), "设置未能保存");
    EXPECT_EQ(modes->selectedIndex(), 1) << "the page shows the tray item";
    EXPECT_TRUE(statusItem->isVisible());
    for (QWidget *island : islandWindows())
        EXPECT_FALSE(island->isVisible());
    EXPECT_EQ(composition->model().displayMode(), PanelDisplayMode::menuBar);
    // Re-read from disk through a fresh store: the refused island never reached the file.
    EXPECT_EQ(RefusingSettingsFile(path).string(DisplaySettings::panelDisplayModeKey), QStringLiteral("menuBar"));
    alerts[0]->close();

    // A later start that asks for nothing shows where the quota lives: the drop-down.
    delegate->openForAnotherStart({});
    EXPECT_TRUE(panelShown());
    for (QWidget *island : islandWindows())
        EXPECT_FALSE(island->isVisible());

    // One that asks for the island cannot keep it either: nothing moves, and that is told.
    delegate->openForAnotherStart({QStringLiteral("--show-island")});
    EXPECT_TRUE(statusItem->isVisible());
    for (QWidget *island : islandWindows())
        EXPECT_FALSE(island->isVisible());
    EXPECT_EQ(composition->model().displayMode(), PanelDisplayMode::menuBar);
    alerts.clear();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) alerts << box;
    // This single alert is the refusal of the --show-island request.
    ASSERT_EQ(alerts.size(), 1);
    alerts[0]->close();
    settings.window()->close();
    delegate->applicationWillTerminate();
    composition.reset();
    delegate = nullptr;
    store = nullptr;
}

TEST_F(AppDelegateTests, TurningPagesOverAnUnwritableFileAsksNothingAndTheWindowFollows) {
    const QString path = home.path() + QStringLiteral("/config/brindle/local.tessmark.brindle.json");
    auto file = std::make_unique<RefusingSettingsFile>(path);
    SettingsFileAlerts::tellRefusedChanges(*file, AppText{});
    // The general page is stored before the refusing starts.
    file->setValue(SettingsPages::selectedPageKey, qint64(SettingsPages::rawValue(SettingsPage::general)));
    store = file.get();
    launch();
    SettingsWindowController &settings = composition->settings().windowController();
    settings.show(SettingsPage::general);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window()));

    file->refusing = true;
    // Showing a page writes the selected-page key. With the file refusing, neither switch may
    // raise an alert or take focus from the window.
    for (const SettingsPage page : {SettingsPage::scrollReversal, SettingsPage::appearance}) {
        SCOPED_TRACE(SettingsPages::rawValue(page));
        settings.show(page);
        EXPECT_EQ(settings.activePage(), page);
        for (QWidget *widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMessageBox *>(widget) && widget->isVisible()) << "a page is not a setting";
        EXPECT_TRUE(QApplication::activeWindow() == settings.window()) << "the keys stay with the window";
    }
    // The page is remembered for this run all the same, and written with the next change that takes.
    settings.window()->close();
    // Reopening with no page argument uses the page remembered in memory.
    settings.show();
    EXPECT_EQ(settings.activePage(), SettingsPage::appearance);
    file->refusing = false;
    // An accepted write saves the whole store, so the page chosen while refusing reaches disk too.
    file->setValue(QStringLiteral("someOtherKey"), true);
    EXPECT_EQ(RefusingSettingsFile(path).integer(SettingsPages::selectedPageKey),
              SettingsPages::rawValue(SettingsPage::appearance));
    settings.window()->close();
    delegate->applicationWillTerminate();
    composition.reset();
    delegate = nullptr;
    store = nullptr;
}

TEST_F(AppDelegateTests, AScreenTheSettingsFileRefusedGoesBackInThePopUpAndStaysThere) {
    const QString path = home.path() + QStringLiteral("/config/brindle/local.tessmark.brindle.json");
    auto file = std::make_unique<RefusingSettingsFile>(path);
    SettingsFileAlerts::tellRefusedChanges(*file, AppText{});
    file->setValue(DisplaySettings::panelDisplayModeKey, QStringLiteral("island"));
    store = file.get();
    launch();
    SettingsWindowController &settings = composition->settings().windowController();
    settings.show(SettingsPage::general);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window()));
    const auto picker = [&] {
        return settings.activeContentView()->findChild<QComboBox *>(QStringLiteral("islandDisplayPicker"));
    };
    ASSERT_NE(picker(), nullptr);
    // Two entries: the automatic choice, then the one screen this session has.
    ASSERT_EQ(picker()->count(), 2) << "the automatic choice and the one screen";
    ASSERT_EQ(picker()->currentIndex(), 0);

    file->refusing = true;
    // The next item, as the keyboard picks it without opening the list.
    picker()->setFocus();
    // The key press moves to index 1, the one screen, and the file refuses that choice.
    QTest::keyClick(picker(), Qt::Key_Down);
    ASSERT_EQ(visibleAlerts().size(), 1) << "told once";
    EXPECT_EQ(visibleAlerts()[0]->text(), "设置未能保存");
    EXPECT_EQ(picker()->currentIndex(), 0) << "the pop-up shows the stored choice at once";
    // Neither the model's settings nor the file hold a screen id, so the automatic choice still
    // stands.
    EXPECT_EQ(composition->model().displaySettings().islandDisplayID.value(), std::nullopt);
    EXPECT_EQ(RefusingSettingsFile(path).value(DisplaySettings::islandDisplayIDKey), std::nullopt);
    for (QMessageBox *alert : visibleAlerts())
        alert->close();

    // Leaving the page and coming back must still show the stored choice and tell nothing new.
    settings.show(SettingsPage::appearance);
    settings.show(SettingsPage::general);
    EXPECT_EQ(picker()->currentIndex(), 0) << "and again when the page comes back";
    EXPECT_TRUE(visibleAlerts().isEmpty());
    settings.window()->close();
    delegate->applicationWillTerminate();
    composition.reset();
    delegate = nullptr;
    store = nullptr;
}

TEST_F(AppDelegateTests, AnOpenGeneralPageFollowsTheIslandsScreensAtOnce) {
    DisplaySettings(defaults).panelDisplayMode.set(PanelDisplayMode::island);
    launch();
    SettingsWindowController &settings = composition->settings().windowController();
    settings.show(SettingsPage::general);
    const auto pickerEntries = [&] {
        QStringList entries;
        if (auto *picker = settings.activeContentView()->findChild<QComboBox *>(QStringLiteral("islandDisplayPicker")))
            for (int i = 0; i < picker->count(); ++i)
                entries << picker->itemText(i);
        return entries;
    };
    EXPECT_FALSE(pickerEntries().join(u'|').contains(u"Studio Display"));
    log.calls.clear();

    // The screens changed under the island (as when one is plugged in): the page shows it without
    // waiting for any poll, which the manual scheduler never runs here.
    ASSERT_TRUE(settings.isShown());
    // The screen's name and id go straight into the store, and displaysChanged is then emitted by
    // hand in place of a real screen change.
    DisplaySettings stored(defaults);
    stored.islandDisplayName.set(QStringLiteral("Studio Display"));
    stored.islandDisplayID.set(QStringLiteral("5F2C3B1A-0000-4000-8000-000000000001"));
    Q_EMIT composition->island().screens().displaysChanged();
    // The open page picks up the new name from that signal alone.
    EXPECT_TRUE(pickerEntries().join(u'|').contains(u"Studio Display")) << pickerEntries().join(u'|').toStdString();
    settings.window()->close();
}

TEST_F(AppDelegateTests, ShowQuickToolsOpensTheStoredPageOnceTheLaunchHasRun) {
    // Raw page value 3 again, expected to open as the global-shortcut page once the launch has
    // finished.
    defaults.setValue(QStringLiteral("settingsSelectedPage"), SettingsValue{qint64(3)});
    launch({QStringLiteral("--show-quick-tools")});
    SettingsWindowController &settings = composition->settings().windowController();
    EXPECT_FALSE(settings.isShown()) << "not before the launch has run to its end";
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.isShown(); }));
    EXPECT_EQ(settings.activePage(), SettingsPage::globalShortcut);
    EXPECT_EQ(settings.window()->windowTitle(), "按键映射 — Varnel设置");
    settings.window()->close();
}

TEST_F(AppDelegateTests, ThePagesSharedDisplaySettingsReachTheirOwners) {
    launch();
    DisplaySettings &display = composition->model().displaySettings();
    StatusPanelModel &model = composition->model();

    // Each setting is changed through the shared DisplaySettings that the pages use, and the
    // checks show it lands at once in the store, the item's picture or the model.
    int drawn = statusItem->imageCount;
    display.identityMode.set(StatusIdentityMode::hidden);
    EXPECT_EQ(defaults.string(DisplaySettings::statusIdentityModeKey), QStringLiteral("hidden"));
    EXPECT_GT(statusItem->imageCount, drawn) << "the status item is drawn again at once";
    drawn = statusItem->imageCount;
    // Flipped from whatever it was, so the check holds for either stored default.
    display.showsResetCountdown.set(!display.showsResetCountdown.value());
    EXPECT_GT(statusItem->imageCount, drawn);

    display.panelDisplayMode.set(PanelDisplayMode::island);
    EXPECT_EQ(model.displayMode(), PanelDisplayMode::island);
    display.panelDisplayMode.set(PanelDisplayMode::menuBar);
    EXPECT_EQ(model.displayMode(), PanelDisplayMode::menuBar);
    EXPECT_FALSE(panelShown()) << "choosing a mode never opens the panel";

    display.quotaProvider.set(QuotaProvider::claude);
    EXPECT_EQ(model.selectedQuotaProvider(), QuotaProvider::claude);
    display.islandDual.set(true);
    display.islandDualLeft.set(QuotaProvider::claude);
    EXPECT_TRUE(model.islandDual());
    EXPECT_EQ(model.islandDualLeft(), QuotaProvider::claude);
    display.showsResetForecast.set(false);
    EXPECT_FALSE(model.showsResetForecast());
    // The other way: the model's own change shows on the pages' settings.
    model.selectQuotaProvider(QuotaProvider::codex);
    EXPECT_EQ(display.quotaProvider.value(), QuotaProvider::codex);

    // The about page shows the build's own version; the quota page's calendar opens its page.
    SettingsWindowController &settings = composition->settings().windowController();
    // The version is looked for among the rowDetail labels; 0.1.0 is the build version this test
    // expects.
    settings.show(SettingsPage::about);
    QStringList details;
    for (const QLabel *label : settings.activeContentView()->findChildren<QLabel *>(QStringLiteral("rowDetail")))
        details << label->text();
    EXPECT_TRUE(details.join(u'|').contains(u"0.1.0")) << details.join(u'|').toStdString();
    settings.show(SettingsPage::quota);
    log.calls.clear();
    // The calendar button goes through the link-opener fake, which logs exactly one "open " entry
    // ending in /codex-reset.
    settings.activeContentView()->findChild<QPushButton *>(QStringLiteral("openResetCalendarButton"))->click();
    ASSERT_EQ(log.starting("open ").size(), 1);
    EXPECT_TRUE(log.starting("open ")[0].endsWith("/codex-reset"));
    settings.window()->close();
}

TEST(SettingsPageTextTests, AnEmptyQuotaDetailSaysTheSelectedProviderIsInStep) {
    // An empty detail gives an in-step text for the chosen provider; a non-empty detail is
    // returned as it is.
    EXPECT_EQ(QuotaSettingsPage::status(QString(), QuotaProvider::codex), "Codex 额度已同步。");
    EXPECT_EQ(QuotaSettingsPage::status(QString(), QuotaProvider::claude), "Claude 额度已同步。");
    EXPECT_EQ(QuotaSettingsPage::status(QStringLiteral("剩余 40%"), QuotaProvider::claude), "剩余 40%");
}

TEST(SettingsPageTextTests, AnUnknownBuildVersionShowsAsUnknown) {
    EXPECT_EQ(AboutSettingsPage::shownVersion(QStringLiteral("0.1.0")), "0.1.0");
    // Both an empty string and a whitespace-only string read as unknown.
    EXPECT_EQ(AboutSettingsPage::shownVersion(QString()), "unknown");
    EXPECT_EQ(AboutSettingsPage::shownVersion(QStringLiteral("  ")), "unknown");
}

namespace {

TEST_F(AppDelegateTests, TheGuideOpensAfterTheLaunchUntilFinishedOrWhenAskedFor) {
    struct Case {
        const char *name;
        std::optional<bool> completed;
        QStringList switches;
        bool opens;
    };
    // Only a stored true keeps the guide closed, and --show-onboarding opens it even then.
    const Case cases[] = {
        {"first start", std::nullopt, {}, true},
        {"stored as not finished", false, {}, true},
        {"finished", true, {}, false},
        {"finished but asked for", true, {QStringLiteral("--show-onboarding")}, true},
    };
    // make() must not mark the guide finished here, because each case sets the key itself.
    guideFinished = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The key is removed each round and set only when the case has a value, so the first case
        // sees no key at all.
        defaults.removeValue(OnboardingWindowController::completedKey);
        if (c.completed) defaults.setValue(OnboardingWindowController::completedKey, *c.completed);
        launch(c.switches);
        EXPECT_EQ(guideWindow(), nullptr) << "not before the launch has run to its end";
        QCoreApplication::sendPostedEvents();
        QWidget *window = guideWindow();
        EXPECT_EQ(window && window->isVisible(), c.opens);
        // The stored value is unchanged after opening, and it is still absent for the first start.
        EXPECT_EQ(defaults.boolean(OnboardingWindowController::completedKey), c.completed)
            << "opening the guide does not mark it finished";
    }
}

TEST_F(AppDelegateTests, TheGuideSendsTheUserToTheSettingsAndComesBackWhenTheyClose) {
    launch();
    SettingsFeature &settings = composition->settings();
    // The about page's guide button.
    Q_EMIT settings.guideRequested();
    auto *window = dynamic_cast<OnboardingWindow *>(guideWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->controller().isRefreshing()) << "the guide follows the rights and tools while open";
    // No 0.1-tolerance timer is in the log, so the guide's following of rights and tools starts no
    // timer.
    EXPECT_TRUE(log.calls.filter(QStringLiteral("tolerance 0.1")).isEmpty()) << "and runs no timer for it";

    // The primary button moves the guide on, and the key-mapping configure button then opens the
    // settings.
    window->findChild<QAbstractButton *>(QStringLiteral("onboarding.primary"))->click();
    window->findChild<QAbstractButton *>(QStringLiteral("onboarding.configure.keyMapping"))->click();
    SettingsWindowController &panel = settings.windowController();
    EXPECT_TRUE(panel.isShown());
    EXPECT_EQ(panel.activePage(), SettingsPage::globalShortcut);
    // The page is stored as well, so a later plain opening of the settings lands on it.
    EXPECT_EQ(SettingsPages::selectedPageSetting(defaults)->value(), SettingsPage::globalShortcut)
        << "the next plain opening shows it";

    OnboardingWindowController &guide = window->controller();
    EXPECT_TRUE(guide.isAwaitingSettingsReturn());
    EXPECT_TRUE(window->isVisible()) << "the guide stays open behind the settings";
    // Closing the settings window is what brings the guide back, to its preferences step.
    panel.window()->close();
    EXPECT_FALSE(guide.isAwaitingSettingsReturn()) << "the settings' close brought the guide back";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(guide.step(), OnboardingStep::preferences);

    // Closing the guide stops its refreshing.
    window->close();
    EXPECT_FALSE(guide.isRefreshing()) << "nothing is followed while the guide is closed";
}

} // namespace
