/*
 * Drives InputToolsFeature against a fake input backend, an in-memory settings store and a
 * hand-advanced scheduler, so tool switches, the rights poll and the router's lifetime can be
 * stepped through deterministically. Each test sets the backend's rights and the stored switches
 * first and only then calls make(), because start reads them; TearDown stops whatever feature is
 * left. The helpers plug in a socket-backed keyboard, hold the router's next write inside the fake
 * backend, and time a call while that write is held, so tests can show that switching off or
 * quitting returns without waiting for the router's thread. The last test uses a real JSON
 * settings file made unwritable, to check that a refused save puts the switch and its tool back.
 */
#include "BrindleApp/InputTools/InputPermissionDialog.h"
#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "ManualScheduler.h"
#include "MirroredKeyboard.h"
#include "Platform/Fakes/FakeInputBackend.h"
#include "Platform/Fakes/RecordingSystemActionRunner.h"
#include "Platform/Input/DescriptorInputDevice.h"
#include "RouterWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Both rights granted: the dialog test below shows the first field is /dev/input/event* and the
// second /dev/uinput, so {true, false} is a missing uinput and {} is both missing.
constexpr InputPermissionState granted{true, true};

// The steady clock cannot jump with the wall clock, so the difference of two readings is a real
// duration in seconds; callWhileStalled times its call with it.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class InputToolsFeatureTests : public ::testing::Test {
protected:
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FakeInputBackend backend;
    RecordingSystemActionRunner actions;
    std::shared_ptr<UnknownApplications> applications = std::make_shared<UnknownApplications>();
    std::unique_ptr<InputToolsFeature> feature;

    // A keyboard over a socket pair (`ends[1]` is the kernel's side), plugged in and waited for
    // until the router grabs it, or for 10 s. Gives its grab as the test can read it however long
    // the router keeps the device.
    std::shared_ptr<std::atomic<bool>> plugInKeyboard(int (&ends)[2]) {
        // A null result makes the caller's ASSERT_NE fail. The keyboard reads ends[0], which is
        // made non-blocking so a read with nothing pending returns at once.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        // The flag is shared with the MirroredKeyboard rather than owned by it, so the test can
        // still read the grab after the router has dropped or outlived the device.
        auto grabbed = std::make_shared<std::atomic<bool>>(false);
        backend.plugIn(std::make_unique<MirroredKeyboard>(ends[0], QStringLiteral("/dev/input/event7"), grabbed));
        // The caller looks at the grab itself.
        const auto isGrabbed = [&] { return grabbed->load(); };
        // Without a feature there is no router to ask, so the wait falls back to polling the flag
        // for 10000 ms. The result is ignored on purpose: callers read grabbed->load() themselves.
        const InputRouter *router = feature ? feature->router() : nullptr;
        [[maybe_unused]] const bool taken =
            router ? RouterWaits::grabTaken(*router, isGrabbed) : QTest::qWaitFor(isGrabbed, 10000);
        return grabbed;
    }

    // Makes the router's next write stick in the kernel, types a key, and waits for the write.
    bool stallTheRouter(int kernelSide) {
        // Setting stallWrites under the backend's mutex makes the fake backend hold the router's
        // next write. The key-A press and SYN_REPORT give the router something to write, and the
        // wait ends once the backend reports stalled, or after 10 s.
        FakeInputBackend::Written &written = *backend.written;
        {
            std::unique_lock lock(written.mutex);
            written.stallWrites = true;
        }
        const input_event press[] = {InputEvents::make(EV_KEY, KEY_A, 1), InputEvents::make(EV_SYN, SYN_REPORT, 0)};
        // A short write counts as failure, so the router never gets only part of the report.
        if (::write(kernelSide, press, sizeof press) != static_cast<ssize_t>(sizeof press)) return false;
        std::unique_lock lock(written.mutex);
        return written.changed.wait_for(lock, std::chrono::seconds(10), [&] { return written.stalled; });
    }

    // Times `call` with a steady clock while the router's write is stalled, and tells whether the
    // stall outlasted it and whether the keyboard was still grabbed just after it, both read
    // before the stall may end. Should `call` wait for the router, the stall is ended after 20 s
    // so that the test ends.
    struct StalledCall {
        double seconds = 0;
        bool stillStalled = false;
        bool grabbedAfter = true;
    };
    StalledCall callWhileStalled(const std::function<void()> &call, const std::atomic<bool> &grabbed) {
        FakeInputBackend::Written &written = *backend.written;
        bool returned = false;
        // The rescue thread waits for `returned` for up to 20 s and only then clears stallWrites
        // and wakes the router. A call that returns promptly therefore still finds the write held,
        // while a call that waits for the router is freed after 20 s, so the test cannot hang.
        std::thread rescue([&] {
            std::unique_lock lock(written.mutex);
            written.changed.wait_for(lock, std::chrono::seconds(20), [&] { return returned; });
            written.stallWrites = false;
            written.changed.notify_all();
        });
        StalledCall result;
        const double before = steadySeconds();
        call();
        result.seconds = steadySeconds() - before;
        {
            // Both readings are taken under the mutex before `returned` is set, so the rescue
            // thread cannot have ended the stall yet unless its 20 s timeout already ran out.
            std::unique_lock lock(written.mutex);
            result.stillStalled = written.stalled;
            result.grabbedAfter = grabbed;
            returned = true;
            written.changed.notify_all();
        }
        // After the join the stall is over in every case, so the router can finish its write and
        // later waits such as routerSetDropped can succeed.
        rescue.join();
        return result;
    }

    // Key mapping on with rights, a keyboard plugged in and grabbed, and the router stuck in its
    // write. Gives the grab as the test can read it, or none when a step failed.
    std::shared_ptr<std::atomic<bool>> stalledKeyMapping(int (&ends)[2]) {
        backend.state = granted;
        // This stored switch makes start run key mapping, which is what gives the plugged keyboard
        // a router to grab it.
        defaults.setValue(QStringLiteral("doubleCommandTapEnabled"), true);
        make();
        const auto grabbed = plugInKeyboard(ends);
        // Null when any step failed: no socket pair, no grab in time, or no held write. Tests stop
        // on ASSERT_NE rather than timing a call that never met a stall.
        if (!grabbed || !grabbed->load() || !stallTheRouter(ends[1])) return nullptr;
        return grabbed;
    }

    // The router's thread, its write done, ends and drops its set, emitter included.
    bool routerSetDropped() {
        // backend.written is shared. Once the router's thread has let go, the backend's own
        // reference is the only one left, so a count of 1 within 10000 ms means the thread
        // finished.
        return QTest::qWaitFor([&] { return backend.written.use_count() == 1; }, 10000);
    }

    void make() {
        // Built only from the fixture's members, so a test can change backend.state or defaults
        // between constructions, and stalledKeyMapping can call make() again on each loop pass.
        feature = std::make_unique<InputToolsFeature>(InputToolsFeature::Collaborators{.defaults = defaults,
                                                                                       .scheduler = scheduler,
                                                                                       .backend = backend,
                                                                                       .systemActions = actions,
                                                                                       .applications = applications});
        feature->start();
    }
    void TearDown() override {
        // The null check covers tests that reset the feature themselves; stopping one that is
        // already stopped is what the quitting tests leave behind.
        if (feature) feature->stop();
    }
};

TEST_F(InputToolsFeatureTests, SwitchingOnWithTheRightsStartsAtOnceWithoutAsking) {
    backend.state = granted;
    make();
    // The spy is attached after start, so it counts only what the switch below emits.
    QSignalSpy asked(feature.get(), &InputToolsFeature::permissionNeeded);
    feature->setScrollReversalEnabled(true);
    EXPECT_TRUE(feature->isScrollReversalRunning());
    EXPECT_EQ(defaults.boolean(QStringLiteral("mouseScrollReversalEnabled")), true);
    EXPECT_EQ(asked.count(), 0);
    // No poll runs: with the rights present, nothing is waiting for them.
    EXPECT_FALSE(feature->isPolling());
    ASSERT_NE(feature->router(), nullptr);
    EXPECT_TRUE(backend.isWatching());

    feature->setScrollReversalEnabled(false);
    EXPECT_FALSE(feature->isScrollReversalRunning());
    // With no tool switched on, the whole router goes away, not just the tool.
    EXPECT_EQ(feature->router(), nullptr); // nothing runs: no router thread, no devices open
    EXPECT_FALSE(backend.isWatching());
}

TEST_F(InputToolsFeatureTests, MissingRightsAskOnceAndThePollStartsTheToolWhenTheyAppear) {
    // Only the first right is present, so a tool that needs both cannot start yet.
    backend.state = {true, false};
    make();
    EXPECT_FALSE(feature->isPolling()); // nothing switched on: nothing to wait for
    QSignalSpy asked(feature.get(), &InputToolsFeature::permissionNeeded);
    QSignalSpy changed(feature.get(), &InputToolsFeature::toolsChanged);
    feature->setKeyMappingEnabled(true);
    ASSERT_EQ(asked.count(), 1);
    // The signal carries the state that was found, so the dialog can name exactly what is missing.
    EXPECT_EQ(asked.at(0).at(0).value<InputPermissionState>(), (InputPermissionState{true, false}));
    EXPECT_EQ(defaults.boolean(QStringLiteral("doubleCommandTapEnabled")), true);
    EXPECT_FALSE(feature->isKeyMappingRunning());
    EXPECT_TRUE(feature->isPolling());

    // Two seconds without the rights: the poll checks, finds them still missing, and keeps
    // waiting.
    scheduler.advance(2);
    EXPECT_FALSE(feature->isKeyMappingRunning());
    // Cleared so that the one expected change is the tool starting once the rights appear.
    changed.clear();
    backend.state = granted;
    scheduler.advance(2);
    EXPECT_TRUE(feature->isKeyMappingRunning());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(feature->isPolling());
    EXPECT_EQ(asked.count(), 1); // the poll never asks

    // Rights taken away later do not stop a running tool.
    backend.state = {};
    // Once the tool is running, the poll has stopped, so later checks of the rights never reach
    // it.
    scheduler.advance(4);
    EXPECT_TRUE(feature->isKeyMappingRunning());
}

TEST_F(InputToolsFeatureTests, GesturesStartOnlyWithAUsableRule) {
    backend.state = granted;
    QList<MouseGestureRule> rules = MouseGestureRuleDefaults::rules();
    // Every rule is disabled, so gestures are switched on but have nothing to act on; the feature
    // leaves them stopped and, with the rights present, does not poll.
    for (MouseGestureRule &rule : rules)
        rule.isEnabled = false;
    MouseGestureRuleDefaults::save(rules, defaults);
    defaults.setValue(QStringLiteral("mouseGesturesEnabled"), true);
    make();
    EXPECT_FALSE(feature->isGestureRunning());
    EXPECT_FALSE(feature->isPolling());

    rules[1].isEnabled = true;
    MouseGestureRuleDefaults::save(rules, defaults);
    // Reloading picks up the newly enabled rule and starts the tool without another start().
    feature->reloadGestureConfiguration();
    EXPECT_TRUE(feature->isGestureRunning());

    defaults.setValue(QStringLiteral("mouseGesturesEnabled"), false);
    feature->reloadGestureConfiguration();
    EXPECT_FALSE(feature->isGestureRunning());
}

TEST_F(InputToolsFeatureTests, TheGuidesSwitchesAskForNothingAndKeepTheGestureExclusions) {
    backend.state = {true, false};
    MouseGesturePreferences stored;
    // An exclusion is stored first, to show that switching gestures on rewrites only isEnabled and
    // keeps the list.
    stored.exclude(MouseGestureExcludedApplication::make(QStringLiteral("org.gimp.GIMP"), QStringLiteral("GIMP")));
    stored.save(defaults);
    QList<MouseGestureRule> rules = MouseGestureRuleDefaults::rules();
    for (MouseGestureRule &rule : rules)
        rule.isEnabled = false;
    MouseGestureRuleDefaults::save(rules, defaults);
    make();
    QSignalSpy asked(feature.get(), &InputToolsFeature::permissionNeeded);
    QSignalSpy changed(feature.get(), &InputToolsFeature::toolsChanged);

    // With false as the second argument, missing rights emit no permissionNeeded, as the count of
    // 0 below shows. setGesturesEnabled gets no such argument here and asks for nothing either.
    feature->setScrollReversalEnabled(true, false);
    feature->setKeyMappingEnabled(true, false);
    feature->setGesturesEnabled(true);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_EQ(changed.count(), 3) << "each switch redraws an open settings page";
    EXPECT_TRUE(feature->isPolling()) << "the tools still start once the rights appear";
    const MouseGesturePreferences now = MouseGesturePreferences::load(defaults);
    EXPECT_TRUE(now.isEnabled);
    EXPECT_EQ(now.excludedApplications, stored.excludedApplications);

    // With the rights, gestures without a usable rule stay stopped; the others start.
    backend.state = granted;
    // One poll period after the rights appear, every tool that is switched on and usable starts.
    scheduler.advance(InputToolsFeature::pollSeconds);
    EXPECT_TRUE(feature->isScrollReversalRunning());
    EXPECT_TRUE(feature->isKeyMappingRunning());
    EXPECT_FALSE(feature->isGestureRunning());
    feature->setGesturesEnabled(false);
    EXPECT_FALSE(MouseGesturePreferences::load(defaults).isEnabled);
}

TEST_F(InputToolsFeatureTests, SwitchedOnToolsStartAtLaunchAndLetGoOfTheirDevicesAtStop) {
    backend.state = granted;
    defaults.setValue(QStringLiteral("doubleCommandTapEnabled"), true);
    make();
    ASSERT_TRUE(feature->isKeyMappingRunning());
    int ends[2];
    const auto grabbed = plugInKeyboard(ends);
    ASSERT_NE(grabbed, nullptr);
    EXPECT_TRUE(grabbed->load());
    // stop frees the keyboard before it returns: the grab flag reads false on the next line, with
    // no wait.
    feature->stop();
    EXPECT_EQ(feature->router(), nullptr);
    EXPECT_FALSE(feature->isKeyMappingRunning());
    EXPECT_FALSE(grabbed->load());
    ::close(ends[1]);
}

TEST_F(InputToolsFeatureTests, SwitchingOffTheLastToolNeverWaitsForAStalledRouter) {
    int ends[2];
    const auto grabbed = stalledKeyMapping(ends);
    ASSERT_NE(grabbed, nullptr);

    // Key mapping is the only running tool, so switching it off takes the router down while its
    // write is still held inside the backend.
    const StalledCall off = callWhileStalled([&] { feature->setKeyMappingEnabled(false, false); }, *grabbed);
    EXPECT_TRUE(off.stillStalled) << "switching off waited " << off.seconds << " s for the stalled router";
    // 20 s is the rescue thread's timeout, so reaching it would mean the call only returned
    // because the stall was ended for it.
    EXPECT_LT(off.seconds, 20);
    EXPECT_FALSE(off.grabbedAfter) << "the keyboard is free at once";
    EXPECT_EQ(feature->router(), nullptr);
    // Only after the rescue has let the write through does the abandoned thread end and release
    // the backend's state.
    EXPECT_TRUE(routerSetDropped());
    ::close(ends[1]);
}

TEST_F(InputToolsFeatureTests, QuittingNeverWaitsForAStalledRouter) {
    // Within the first second of a stall, before the watchdog has given up on the router.
    for (const bool destroy : {false, true}) {
        // The same check runs for stop() and for destruction, since quitting may take either path.
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        int ends[2];
        const auto grabbed = stalledKeyMapping(ends);
        ASSERT_NE(grabbed, nullptr);

        const StalledCall quit = callWhileStalled(
            [&] {
                if (destroy)
                    feature.reset();
                else
                    feature->stop();
            },
            *grabbed);
        EXPECT_TRUE(quit.stillStalled) << "quitting waited " << quit.seconds << " s for the stalled router";
        EXPECT_LT(quit.seconds, 20);
        EXPECT_FALSE(quit.grabbedAfter) << "the keyboard is free at once";
        EXPECT_TRUE(routerSetDropped());
        EXPECT_FALSE(grabbed->load());
        // Destroys the feature before the next pass, so each pass starts from a fresh feature and
        // its own stalled router.
        feature.reset();
        ::close(ends[1]);
    }
}

TEST_F(InputToolsFeatureTests, DialogNamesWhatIsMissingAndHowToGrantIt) {
    AppText english;
    english.language = AppLanguage::english;
    // With the first right granted and /dev/uinput missing, the text states each device path with
    // its state and offers both a group command and a udev rule.
    const QString text = InputPermissionDialog::explanation({true, false}, english);
    EXPECT_TRUE(text.contains(QStringLiteral("(/dev/input/event*): granted")));
    EXPECT_TRUE(text.contains(QStringLiteral("(/dev/uinput): missing")));
    EXPECT_TRUE(text.contains(QStringLiteral("usermod -aG input")));
    EXPECT_TRUE(text.contains(QStringLiteral("KERNEL==\"uinput\"")));
    // A default AppText is expected to produce a different text, checked here for its own marker
    // string.
    AppText chinese;
    EXPECT_TRUE(InputPermissionDialog::explanation({}, chinese).contains(QStringLiteral("缺少")));

    // No device node at all (a container, a remote session): no group or rule can help, so none is offered.
    for (const AppText &language : {english, chinese}) {
        // All three fields false: the text still names /dev/uinput but offers no usermod or
        // udevadm step.
        const QString none = InputPermissionDialog::explanation({false, false, false}, language);
        EXPECT_FALSE(none.contains(QStringLiteral("usermod"))) << none.toStdString();
        EXPECT_FALSE(none.contains(QStringLiteral("udevadm"))) << none.toStdString();
        EXPECT_TRUE(none.contains(QStringLiteral("/dev/uinput"))) << none.toStdString();
        EXPECT_FALSE(none.contains(QStringLiteral("Brindle"))) << "the interface's name is the brand's";
    }
}

TEST(InputToolsSwitchesTests, ASwitchTheFileDidNotTakeSnapsBackWithItsToolAndSaysSo) {
    // Bundles a page, its toggle's object name, the stored key and the feature's running query, so
    // one loop can cover both tools.
    struct Tool {
        SettingsPage page;
        const char *button;
        const char *key;
        bool (InputToolsFeature::*running)() const;
    };
    const Tool scroll{SettingsPage::scrollReversal, "scrollReversalEnabledButton", InputToolsFeature::scrollReversalKey,
                      &InputToolsFeature::isScrollReversalRunning};
    const Tool keys{SettingsPage::globalShortcut, "keyMappingEnabledButton", InputToolsFeature::keyMappingKey,
                    &InputToolsFeature::isKeyMappingRunning};
    struct Case {
        const char *what;
        Tool tool;
        bool storedBefore;
        InputPermissionState rights;
    };
    // Switching on is tried with and without the rights. Switching off is tried only with them,
    // since a tool that is switched off needs none.
    const Case cases[] = {
        {"scroll reversal on", scroll, false, granted},     {"scroll reversal on without rights", scroll, false, {}},
        {"scroll reversal off", scroll, true, granted},     {"key mapping on", keys, false, granted},
        {"key mapping on without rights", keys, false, {}}, {"key mapping off", keys, true, granted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("brindle"));
        JsonFileSettingsStore store(folder + QStringLiteral("/local.tessmark.brindle.json"));
        // The alert expected after the click comes from here, when the store reports a refused
        // write.
        SettingsFileAlerts::tellRefusedChanges(store, AppText{});
        // Written while the folder still exists, so this save succeeds and start() sees it.
        store.setValue(QLatin1String(c.tool.key), c.storedBefore);
        ManualScheduler scheduler;
        FakeInputBackend backend;
        backend.state = c.rights;
        RecordingSystemActionRunner actions;
        const auto applications = std::make_shared<UnknownApplications>();
        InputToolsFeature feature(InputToolsFeature::Collaborators{.defaults = store,
                                                                   .scheduler = scheduler,
                                                                   .backend = backend,
                                                                   .systemActions = actions,
                                                                   .applications = applications});
        QSignalSpy asked(&feature, &InputToolsFeature::permissionNeeded);
        feature.start();
        // Checked before the click: the tool starts or stays stopped exactly as the stored switch
        // says.
        ASSERT_EQ((feature.*c.tool.running)(), c.storedBefore);
        SettingsPageSource *page = nullptr;
        for (SettingsPageSource *each : feature.settingsPages())
            if (each->settingsPage() == c.tool.page) page = each;
        ASSERT_NE(page, nullptr);
        // The page is shown in a real, laid-out widget so that the mouse click lands on the
        // toggle's center.
        QWidget host;
        (new QVBoxLayout(&host))->addWidget(page->pageContent());
        host.resize(760, 560);
        host.show();
        page->pageShown();
        auto *toggle = page->pageContent()->findChild<QAbstractButton *>(QLatin1String(c.tool.button));
        ASSERT_NE(toggle, nullptr);
        ASSERT_EQ(toggle->isChecked(), c.storedBefore);

        // The settings folder is a plain file now: nothing can be written there, whoever runs this.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // A file at the folder's path stops the store from making the folder again.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());

        // The alert is found as whichever visible QMessageBox is among the top-level widgets.
        QMessageBox *alert = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) alert = box;
        ASSERT_NE(alert, nullptr) << "the failed write is told";
        EXPECT_EQ(alert->text(), "设置未能保存");
        // After a refused save, the switch, the stored value and the tool must all agree with what
        // was stored before the click.
        EXPECT_EQ(toggle->isChecked(), c.storedBefore) << "the switch shows what is stored";
        EXPECT_EQ(store.boolValue(QLatin1String(c.tool.key)), c.storedBefore);
        EXPECT_EQ((feature.*c.tool.running)(), c.storedBefore) << "the tool does what the switch shows";
        EXPECT_EQ(asked.count(), 0) << "no rights are asked for a change that was not kept";
        alert->close();
        page->pageLeft();
        feature.stop();
        // The layout made the page content a child of host. Detaching it keeps the page's own
        // content alive when host is destroyed at the end of the pass.
        page->pageContent()->setParent(nullptr);
        // Deletes the objects queued by deleteLater now, before the next pass builds another
        // feature.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace
