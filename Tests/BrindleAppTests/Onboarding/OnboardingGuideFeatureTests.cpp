#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Onboarding/InputRightsReading.h"
#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "ManualScheduler.h"
#include "Platform/Fakes/FakeInputBackend.h"
#include "Platform/Fakes/RecordingSystemActionRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OnboardingGuideFeatureTests : public ::testing::Test {
protected:
    OnboardingGuideFeatureTests() {
        tools.start();
        guide = std::make_unique<OnboardingGuideFeature>(OnboardingGuideFeature::Collaborators{
            defaults, scheduler, tools, [this](InputPermissionState state) { help << state; }, false});
        QObject::connect(guide.get(), &OnboardingGuideFeature::settingsPageRequested,
                         [this](SettingsPage page) { pages << page; });
    }
    ~OnboardingGuideFeatureTests() override {
        guide->stop();
        tools.stop();
    }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FakeInputBackend backend;
    RecordingSystemActionRunner actions;
    UnknownApplications applications;
    InputToolsFeature tools{defaults, scheduler, backend, actions, applications};
    QList<SettingsPage> pages;
    QList<InputPermissionState> help;
    std::unique_ptr<OnboardingGuideFeature> guide;
};

TEST_F(OnboardingGuideFeatureTests, TheReadingIsTheRoutersRightsAndTheToolsSwitchesAndRuns) {
    backend.state = {false, true}; // may make the router's device, may not read the devices
    tools.setScrollReversalEnabled(true, false);
    OnboardingSnapshot reading = OnboardingGuideFeature::snapshot(defaults, tools);
    EXPECT_EQ(reading, (OnboardingSnapshot{true, false, {true, false}, {}, {}}));

    backend.state = {true, true};
    OnboardingWindowController &controller = guide->controller();
    controller.refresh();
    controller.switchFeature(OnboardingTool::keyMapping, true);
    reading = controller.currentSnapshot();
    EXPECT_EQ(reading.keyMapping, (OnboardingToolState{true, true}));
    EXPECT_TRUE(help.isEmpty()) << "switching in the guide asks for nothing";
}

TEST_F(OnboardingGuideFeatureTests, OnePressShowsOneExplanationOfTheMissingRights) {
    OnboardingWindowController &controller = guide->controller();
    const std::pair<InputPermissionState, int> cases[] = {
        {{false, false}, 1}, {{true, false}, 1}, {{false, true}, 1}, {{true, true}, 0}};
    defaults.setValue(QLatin1String(InputToolsFeature::keyMappingKey), true);
    for (const auto &[state, shown] : cases) {
        SCOPED_TRACE(testing::Message() << state.canReadDevices << state.canCreateDevice);
        backend.state = state;
        help.clear();
        controller.refresh();
        controller.requestPermissions();
        ASSERT_EQ(help.size(), shown);
        if (shown) {
            EXPECT_EQ(help.first(), state);
        }
    }
}

TEST_F(OnboardingGuideFeatureTests, EachToolOpensItsOwnSettingsPage) {
    OnboardingWindowController &controller = guide->controller();
    controller.openSettings(OnboardingTool::scrollReversal);
    controller.openSettings(OnboardingTool::rightClickGesture);
    controller.openSettings(OnboardingTool::keyMapping);
    controller.openSettings(std::nullopt);
    EXPECT_EQ(pages, (QList<SettingsPage>{SettingsPage::scrollReversal, SettingsPage::rightClickGesture,
                                          SettingsPage::globalShortcut, SettingsPage::general}));
}

} // namespace

TEST(InputRightsReadingTests, TheRightsAreAskedAgainOnlyWhenTheNodesStatusChanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("input");
    const QString uinput = dir.filePath("uinput");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto make = [](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    make(uinput);
    make(folder + "/event0");
    make(folder + "/mouse0");

    int asks = 0;
    InputPermissionState answer{true, false};
    InputRightsReading rights(
        [&] {
            ++asks;
            return answer;
        },
        folder, uinput);
    EXPECT_EQ(rights.permissions(), answer);
    for (int second = 0; second < 3; ++second)
        EXPECT_EQ(rights.permissions(), answer);
    EXPECT_EQ(asks, 1);

    const auto changeMode = [](const QString &path, QFile::Permissions permissions) {
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    };
    struct Step {
        const char *name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"an event node's mode", [&] { changeMode(folder + "/event0", QFile::ReadOwner); }},
        {"the uinput node's mode", [&] { changeMode(uinput, QFile::ReadOwner); }},
        {"a node added", [&] { make(folder + "/event1"); }},
        {"a node removed", [&] { ASSERT_TRUE(QFile::remove(folder + "/event1")); }},
        {"the uinput node gone", [&] { ASSERT_TRUE(QFile::remove(uinput)); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const int before = asks;
        answer.canReadDevices = !answer.canReadDevices;
        step.change();
        EXPECT_EQ(rights.permissions(), answer);
        EXPECT_EQ(asks, before + 1);
        EXPECT_EQ(rights.permissions(), answer);
        EXPECT_EQ(asks, before + 1);
    }

    // Asking now asks whatever the status, and what it answers is what later readings give.
    answer = {false, false};
    EXPECT_EQ(rights.askNow(), answer);
    answer = {true, true};
    EXPECT_EQ(rights.permissions(), (InputPermissionState{false, false}));
}
