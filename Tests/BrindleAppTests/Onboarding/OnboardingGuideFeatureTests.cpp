/*
 * Tests the onboarding guide against a real InputToolsFeature running over a fake input backend, a
 * manual scheduler and in-memory or JSON settings. The fixture starts the tools and builds the
 * guide. It records each permission-help request into `help` and each requested settings page into
 * `pages`, and it relays the tools' changes to the guide through toolsChanged. The later tests
 * build their own setups instead. One points the guide at a temporary device folder and counts
 * redraws as node permissions flip. The other two put a plain file where the settings folder
 * should be, so every write fails, and check the alerts, the switch states, the finish note and
 * where keyboard focus lands.
 */
#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"
#include "BrindleApp/Onboarding/OnboardingWindow.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "ManualScheduler.h"
#include "Platform/Fakes/FakeInputBackend.h"
#include "Platform/Fakes/RecordingSystemActionRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Shared setup for the first three tests: the guide reads the tools, and every help request and
// settings-page request is collected for the test to compare.
class OnboardingGuideFeatureTests : public ::testing::Test {
protected:
    // The tools are started before the guide exists, and the destructor stops them in the reverse
    // order, guide first.
    OnboardingGuideFeatureTests() {
        tools.start();
        // The help callback appends the exact permission state it was handed, so a test can check
        // both how many requests were made and which state each one carried.
        guide = std::make_unique<OnboardingGuideFeature>(OnboardingGuideFeature::Collaborators{
            defaults, scheduler, tools, [this](InputPermissionState state) { help << state; }, false});
        // Without this link, changes made through `tools` would not reach the guide.
        QObject::connect(&tools, &InputToolsFeature::toolsChanged, guide.get(),
                         &OnboardingGuideFeature::inputToolsChanged);
        // Each page request is appended in order, so EachToolOpensItsOwnSettingsPage can compare
        // the whole sequence at once.
        QObject::connect(guide.get(), &OnboardingGuideFeature::settingsPageRequested,
                         [this](SettingsPage page) { pages << page; });
    }
    // Stops in the reverse order of starting, so the guide is no longer following the tools when
    // they stop.
    ~OnboardingGuideFeatureTests() override {
        guide->stop();
        tools.stop();
    }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FakeInputBackend backend;
    RecordingSystemActionRunner actions;
    std::shared_ptr<UnknownApplications> applications = std::make_shared<UnknownApplications>();
    // Built from the five members declared above it, which C++ initialises first because of their
    // declaration order; moving this line above them would hand it unconstructed objects.
    InputToolsFeature tools{{defaults, scheduler, backend, actions, applications}};
    // Settings pages the guide asked for, oldest first.
    QList<SettingsPage> pages;
    // Permission states passed to the help callback, one entry per request.
    QList<InputPermissionState> help;
    // Created in the constructor body after `tools` is running, so it can hold a reference to the
    // tools.
    std::unique_ptr<OnboardingGuideFeature> guide;
};

// Worked example: backend {false, true} reads as canEmitInput true and canReadInput false. Scroll
// reversal is switched on but shows {true, false}, enabled yet not running, because the devices
// cannot be read.
TEST_F(OnboardingGuideFeatureTests, TheReadingIsTheRoutersRightsAndTheToolsSwitchesAndRuns) {
    backend.state = {false, true}; // may make the router's device, may not read the devices
    tools.setScrollReversalEnabled(true, false);
    // The static snapshot reads the tools directly, with no controller involved.
    OnboardingSnapshot reading = OnboardingGuideFeature::snapshot(tools);
    EXPECT_EQ(reading, (OnboardingSnapshot{true, false, {true, false}, {}, {}}));

    backend.state = {true, true};
    OnboardingWindowController &controller = guide->controller();
    // Refresh first, so the controller takes in the newly granted rights before the switch is
    // flipped.
    controller.refresh();
    controller.switchFeature(OnboardingTool::keyMapping, true);
    reading = controller.currentSnapshot();
    // With both rights granted, key mapping reads {true, true}, switched on and running.
    EXPECT_EQ(reading.keyMapping, (OnboardingToolState{true, true}));
    EXPECT_TRUE(help.isEmpty()) << "switching in the guide asks for nothing";
}

// Each case pairs a backend state with the number of help requests one press should produce. Only
// the fully granted case produces none.
TEST_F(OnboardingGuideFeatureTests, OnePressShowsOneExplanationOfTheMissingRights) {
    OnboardingWindowController &controller = guide->controller();
    const std::pair<InputPermissionState, int> cases[] = {
        {{false, false}, 1}, {{true, false}, 1}, {{false, true}, 1}, {{true, true}, 0}};
    // Key mapping is switched on in the stored settings so that a tool needs rights. The view
    // tests show that the permission button is hidden while no tool is on.
    defaults.setValue(QLatin1String(InputToolsFeature::keyMappingKey), true);
    for (const auto &[state, shown] : cases) {
        SCOPED_TRACE(testing::Message() << state.canReadDevices << state.canCreateDevice);
        backend.state = state;
        // The record is cleared for each case, so the count covers this one press only.
        help.clear();
        // The controller must read the new backend state before the press; otherwise it would act
        // on the previous case's rights.
        controller.refresh();
        controller.requestPermissions();
        ASSERT_EQ(help.size(), shown);
        if (shown) {
            // The request carries the state exactly as the backend reported it, missing rights
            // included.
            EXPECT_EQ(help.first(), state);
        }
    }
}

// Each tool maps to its own page. Key mapping goes to the global-shortcut page, and no tool
// (nullopt) goes to the general page.
TEST_F(OnboardingGuideFeatureTests, EachToolOpensItsOwnSettingsPage) {
    OnboardingWindowController &controller = guide->controller();
    controller.openSettings(OnboardingTool::scrollReversal);
    controller.openSettings(OnboardingTool::rightClickGesture);
    controller.openSettings(OnboardingTool::keyMapping);
    controller.openSettings(std::nullopt);
    EXPECT_EQ(pages, (QList<SettingsPage>{SettingsPage::scrollReversal, SettingsPage::rightClickGesture,
                                          SettingsPage::globalShortcut, SettingsPage::general}));
}

// The guide open over a device folder of its own: what is granted or taken away there, and a
// tool started elsewhere, shows without any timer; nothing is read or drawn in between.
TEST(OnboardingGuideFollowingTests, ChangesShowAsTheyHappenAndNothingIsDrawnInBetween) {
    // The temporary directory stands in for both the device folder and the uinput node, so
    // permission changes can be made without touching real devices.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("input");
    const QString uinput = dir.filePath("uinput");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Empty files are enough to act as nodes. Only their permission bits are changed below.
    for (const QString &path : {uinput, folder + "/event0"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FakeInputBackend backend;
    // The test starts with neither right, so each step in the table below grants or takes away
    // exactly one.
    backend.state = {false, false};
    RecordingSystemActionRunner systemActions;
    const auto applications = std::make_shared<UnknownApplications>();
    InputToolsFeature tools{{defaults, scheduler, backend, systemActions, applications}};
    tools.start();
    // This guide watches `folder` and `uinput` and has no help callback. The positional false
    // stays as in the fixture.
    OnboardingGuideFeature guide(
        OnboardingGuideFeature::Collaborators{defaults, scheduler, tools, {}, false, folder, uinput});
    QObject::connect(&tools, &InputToolsFeature::toolsChanged, &guide, &OnboardingGuideFeature::inputToolsChanged);
    OnboardingWindowController &controller = guide.controller();
    int redraws = 0;
    // Every emission of `changed` counts as one redraw. The test checks the count after each
    // change.
    QObject::connect(&controller, &OnboardingWindowController::changed, [&] { ++redraws; });
    // Pending events are processed three times over. The redraw count is compared only after this.
    const auto settle = [] {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    };
    const auto reading = [&] { return controller.currentSnapshot(); };

    guide.show();
    settle();
    // Changes must be noticed through the watched nodes alone, never through a scheduled timer.
    EXPECT_EQ(scheduler.activeTimerCount(), 0) << "no timer runs for the guide";
    // The redraws caused by opening the guide form the baseline the steps count from.
    int shown = redraws;

    // One step: the rights the backend reports from now on, the node whose permissions are flipped
    // to signal the change, and what the snapshot must show afterwards.
    struct Step {
        const char *name;
        InputPermissionState rights;
        QString node;
        std::function<bool(const OnboardingSnapshot &)> shows;
    };
    // Each node is flipped twice across the table, so both nodes end with their starting
    // permissions.
    const Step steps[] = {
        {"the router's device granted", {false, true}, uinput, [](auto &s) { return s.canEmitInput; }},
        {"the devices granted", {true, true}, folder + "/event0", [](auto &s) { return s.canReadInput; }},
        {"the devices taken away", {false, true}, folder + "/event0", [](auto &s) { return !s.canReadInput; }},
        {"the router's device taken away", {false, false}, uinput, [](auto &s) { return !s.canEmitInput; }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        backend.state = step.rights;
        settle();
        // Changing the backend alone produces no redraw. The rights are read again only when a
        // watched node changes.
        EXPECT_EQ(redraws, shown) << "the rights are not asked while no node changed";
        const QFile::Permissions before = QFile::permissions(step.node);
        // XOR flips the other-write bit. The first flip on a node sets it and the second clears
        // it, and either one counts as a change.
        ASSERT_TRUE(QFile::setPermissions(step.node, before ^ QFile::WriteOther));
        // The watcher reacts asynchronously, so the test waits up to five seconds for the expected
        // reading.
        EXPECT_TRUE(QTest::qWaitFor([&] { return step.shows(reading()); }, 5000));
        // Exactly one redraw per node change; extra redraws for the same change would fail this
        // check.
        EXPECT_EQ(redraws, shown + 1);
        shown = redraws;
    }

    // A tool started elsewhere (the settings window) shows too.
    backend.state = {true, true};
    // This switch goes through the tools, not the guide. It reaches the guide only through the
    // toolsChanged link made above.
    tools.setScrollReversalEnabled(true, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reading().scrollReversal == OnboardingToolState{true, true}; }, 5000));
    settle();
    // The settle pass makes sure this change also produced a single redraw.
    EXPECT_EQ(redraws, shown + 1);

    // Closed: the nodes are no longer followed.
    guide.stop();
    // After stop the controller's refreshing is off as well.
    EXPECT_FALSE(controller.isRefreshing());
    shown = redraws;
    backend.state = {false, false};
    // This permission change happens after stop. It must cause no redraw and no new reading, so
    // canEmitInput keeps its last value, true, even though the backend now reports no rights.
    ASSERT_TRUE(QFile::setPermissions(uinput, QFile::ReadOwner));
    settle();
    EXPECT_EQ(redraws, shown);
    EXPECT_TRUE(reading().canEmitInput);
    tools.stop();
}

// The settings folder is a plain file: no write can work there, whoever runs the test.
TEST(OnboardingGuideWriteTests, AChoiceTheFileDidNotTakeIsToldOnceAndShownAsStored) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath("brindle");
    const QString path = folder + "/local.tessmark.brindle.json";
    JsonFileSettingsStore defaults(path);
    // After this call the test expects each refused write on this store to raise the message box
    // it checks below.
    SettingsFileAlerts::tellRefusedChanges(defaults, AppText{});
    {
        // The inner scope closes the blocker file before anything tries to write.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ManualScheduler scheduler;
    FakeInputBackend backend;
    backend.state = {true, true};
    RecordingSystemActionRunner systemActions;
    const auto applications = std::make_shared<UnknownApplications>();
    InputToolsFeature tools{{defaults, scheduler, backend, systemActions, applications}};
    tools.start();
    // Fields not named here keep their default values.
    OnboardingGuideFeature guide(OnboardingGuideFeature::Collaborators{.defaults = defaults,
                                                                       .scheduler = scheduler,
                                                                       .inputTools = tools,
                                                                       .showPermissionHelp = {},
                                                                       .deviceFolder = home.filePath("input"),
                                                                       .uinputPath = home.filePath("uinput")});
    QObject::connect(&tools, &InputToolsFeature::toolsChanged, &guide, &OnboardingGuideFeature::inputToolsChanged);
    OnboardingWindowController &controller = guide.controller();
    // Returns the first visible message box among the top-level widgets, or nullptr when none is
    // showing.
    const auto alert = []() -> QMessageBox * {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) return box;
        return nullptr;
    };
    // Closes every visible box, then delivers pending deferred deletions, so the next alert() call
    // does not find a box that is already finished.
    const auto dismiss = [&] {
        while (QMessageBox *box = alert())
            box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    guide.show();
    // The cast checks that the controller really built an OnboardingWindow; the button lookups
    // below depend on it.
    auto *window = dynamic_cast<OnboardingWindow *>(controller.window());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A missing button is reported but not fatal. The returned nullptr then fails the test when it
    // is clicked.
    const auto button = [window](const char *name) {
        auto *found = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    const auto note = [window] { return window->findChild<QLabel *>("onboarding.finish.note")->text(); };
    // One step forward from the first page, which brings the preference toggles into view.
    controller.continueForward();

    QAbstractButton *toggle = button("onboarding.toggle.scrollReversal");
    // The click asks for a write that the blocked folder refuses.
    toggle->click();
    ASSERT_NE(alert(), nullptr) << "a switch the file did not take is not passed off as set";
    EXPECT_EQ(alert()->text(), "设置未能保存");
    // Instead of showing the click, the switch goes back to the stored value. The tool stays off
    // and no key is written.
    EXPECT_FALSE(toggle->isChecked()) << "the switch shows what is stored";
    EXPECT_FALSE(tools.isScrollReversalRunning()) << "and the tool follows it";
    EXPECT_FALSE(defaults.contains(QLatin1String(InputToolsFeature::scrollReversalKey)));
    dismiss();

    // Skipping cannot be kept either: said again, over the guide, and the finish page claims
    // nothing is kept.
    button("onboarding.skip")->click();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->parentWidget(), window);
    dismiss();
    // The step still moves to the finish page even though nothing was stored. The note there must
    // not claim the choices were kept.
    EXPECT_EQ(controller.step(), OnboardingStep::finish);
    EXPECT_FALSE(note().contains(u"会被记住")) << note().toStdString();
    EXPECT_TRUE(note().contains(u"没有保存")) << note().toStdString();

    // Closing the guide from its last page repeats nothing: the user heard it a moment ago, and
    // the page said it. The guide comes back at the next start.
    button("onboarding.primary")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_FALSE(JsonFileSettingsStore(path).boolValue(OnboardingWindowController::completedKey));

    // Writable again: the same steps are kept, without a word.
    ASSERT_TRUE(QFile::remove(folder));
    // The same toggle-and-skip sequence now succeeds silently. Both the tool key and the completed
    // flag are found by a fresh store read from the same path.
    guide.show();
    controller.continueForward();
    button("onboarding.toggle.scrollReversal")->click();
    button("onboarding.skip")->click();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(note(), "已选偏好会被记住，功能是否生效见下方状态。");
    EXPECT_TRUE(tools.isScrollReversalRunning());
    const JsonFileSettingsStore reread(path);
    EXPECT_TRUE(reread.boolValue(QLatin1String(InputToolsFeature::scrollReversalKey)));
    EXPECT_TRUE(reread.boolValue(OnboardingWindowController::completedKey));
    guide.stop();
    tools.stop();
}

// Skipping that the file did not take: once its alert is answered the keys are back where the
// skip button stood, on the button that took its place, not at the top of the guide.
TEST(OnboardingGuideWriteTests, AfterTheSkipAlertTheKeysAreBackWhereSkipStood) {
    // The same blocked settings folder as the previous test. Here the tools are never started,
    // because only the focus path matters.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath("brindle");
    JsonFileSettingsStore defaults(folder + "/local.tessmark.brindle.json");
    SettingsFileAlerts::tellRefusedChanges(defaults, AppText{});
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ManualScheduler scheduler;
    FakeInputBackend backend;
    RecordingSystemActionRunner systemActions;
    const auto applications = std::make_shared<UnknownApplications>();
    InputToolsFeature tools{{defaults, scheduler, backend, systemActions, applications}};
    OnboardingGuideFeature guide(OnboardingGuideFeature::Collaborators{.defaults = defaults,
                                                                       .scheduler = scheduler,
                                                                       .inputTools = tools,
                                                                       .showPermissionHelp = {},
                                                                       .deviceFolder = home.filePath("input"),
                                                                       .uinputPath = home.filePath("uinput")});
    guide.show();
    auto *window = dynamic_cast<OnboardingWindow *>(guide.controller().window());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    guide.controller().continueForward();
    auto *skip = window->findChild<QAbstractButton *>("onboarding.skip");
    ASSERT_NE(skip, nullptr);
    // Tab focus reason, so the button is focused as if the user had tabbed to it.
    skip->setFocus(Qt::TabFocusReason);

    // Pressing Space on the focused button triggers the skip, and the skip raises the refusal
    // alert.
    QTest::keyClick(skip, Qt::Key_Space);
    QMessageBox *alert = nullptr;
    // The last visible message box found is taken as the alert.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) alert = box;
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == alert; }, 5000));
    // Return goes to whatever holds focus inside the alert, and answers it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Focus must come back to the guide window itself, not stay on the box that was just closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000));
    EXPECT_EQ(guide.controller().step(), OnboardingStep::finish);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // After the skip the finish page is shown, and focus lands on its open-settings button, not on
    // the top of the guide.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "onboarding.openSettings");
    guide.stop();
}

} // namespace
