#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "ManualScheduler.h"
#include "Platform/Fakes/FakeInputBackend.h"
#include "Platform/Fakes/RecordingSystemActionRunner.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class OnboardingGuideFeatureTests : public ::testing::Test {
protected:
    OnboardingGuideFeatureTests() {
        tools.start();
        guide = std::make_unique<OnboardingGuideFeature>(OnboardingGuideFeature::Collaborators{
            defaults, scheduler, tools, [this](SettingsPage page) { pages << page; },
            [this](InputPermissionState state) { help << state; }, false});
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
