#include "BrindleCore/Onboarding/OnboardingTexts.h"

#include <gtest/gtest.h>

namespace {

using Feature = OnboardingTool;
using Tone = OnboardingTexts::Tone;

OnboardingSnapshot snapshot(bool accessibility, bool inputMonitoring, OnboardingToolState scroll,
                            OnboardingToolState gestures = {}, OnboardingToolState keys = {}) {
    return {accessibility, inputMonitoring, scroll, gestures, keys};
}

TEST(OnboardingTextsTests, TheStatusLabelTakesTheFirstRowThatHoldsRightsBeforeRunning) {
    struct Case {
        const char *name;
        OnboardingSnapshot snapshot;
        Feature feature;
        OnboardingTexts::Status status;
    };
    const Case cases[] = {
        {"off, even while running",
         snapshot(true, true, {false, true}),
         Feature::scrollReversal,
         {"未启用", Tone::quiet}},
        {"on without the first right",
         snapshot(false, true, {true, false}),
         Feature::scrollReversal,
         {"待授权", Tone::amber}},
        {"still running after a right was withdrawn",
         snapshot(false, true, {true, true}),
         Feature::scrollReversal,
         {"待授权", Tone::amber}},
        {"key mapping needs the second right",
         snapshot(true, false, {}, {}, {true, true}),
         Feature::keyMapping,
         {"待授权", Tone::amber}},
        {"gestures need the second right too: the router reads every device",
         snapshot(true, false, {}, {true, true}),
         Feature::rightClickGesture,
         {"待授权", Tone::amber}},
        {"scroll reversal as well",
         snapshot(true, false, {true, true}),
         Feature::scrollReversal,
         {"待授权", Tone::amber}},
        {"permitted but not running",
         snapshot(true, true, {}, {}, {true, false}),
         Feature::keyMapping,
         {"尚未生效", Tone::amber}},
        {"ready", snapshot(true, true, {true, true}), Feature::scrollReversal, {"已启用", Tone::green}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnboardingTexts::status(c.snapshot, c.feature), c.status);
        EXPECT_EQ(c.snapshot.isReady(c.feature), c.status.tone == Tone::green);
        EXPECT_EQ(OnboardingTexts::trialHint(c.snapshot, c.feature).isEmpty(), c.status.tone == Tone::green);
    }
    EXPECT_EQ(OnboardingTexts::trialHint(snapshot(true, true, {}, {}, {true, false}), Feature::keyMapping),
              "功能尚未运行；可返回设置页检查。");
    EXPECT_EQ(OnboardingTexts::trialHint(snapshot(true, false, {}, {}, {true, true}), Feature::keyMapping),
              "授权后才能确认试用；也可先完成引导。");
}

TEST(OnboardingTextsTests, ThePermissionLineAndButtonFollowTheSwitchedOnTools) {
    struct Case {
        const char *name;
        OnboardingSnapshot snapshot;
        const char *summary;
        bool button;
    };
    const Case cases[] = {
        {"nothing on, no right", snapshot(false, false, {}), "选择功能后，再按需允许系统权限", false},
        {"a tool on, both rights missing", snapshot(false, false, {true, false}),
         "所选功能需要读取 /dev/input 并写入 /dev/uinput 才能生效", true},
        {"a tool on, first right missing", snapshot(false, true, {true, false}),
         "所选功能还需要写入 /dev/uinput 才能生效", true},
        {"gestures on, second right missing", snapshot(true, false, {}, {true, true}),
         "所选功能还需要读取 /dev/input 才能生效", true},
        {"scroll reversal on but stopped", snapshot(true, true, {true, false}), "权限已允许，部分功能尚未运行", false},
        {"key mapping on, second right missing", snapshot(true, false, {}, {}, {true, true}),
         "所选功能还需要读取 /dev/input 才能生效", true},
        {"all running", snapshot(true, true, {true, true}, {true, true}, {true, true}), "权限已允许，所选功能正在运行",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnboardingTexts::permissionSummary(c.snapshot), QString::fromUtf8(c.summary));
        EXPECT_EQ(OnboardingTexts::showsPermissionButton(c.snapshot), c.button);
    }
}

TEST(OnboardingTextsTests, TheFinishNoteSaysTheChoicesAreKeptOnlyWhenTheFileTookThem) {
    EXPECT_EQ(OnboardingTexts::finishNote(true),
              (OnboardingTexts::Status{"已选偏好会被记住，功能是否生效见下方状态。", Tone::muted}));
    const OnboardingTexts::Status lost = OnboardingTexts::finishNote(false);
    EXPECT_FALSE(lost.text.contains(u"会被记住")) << lost.text.toStdString();
    EXPECT_EQ(lost.tone, Tone::amber);
}

TEST(OnboardingTextsTests, TheFinishPageCountsARunningSelectedToolWhateverTheRights) {
    EXPECT_FALSE(OnboardingTexts::anySelectedRunning(snapshot(true, true, {})));
    EXPECT_FALSE(OnboardingTexts::anySelectedRunning(snapshot(true, true, {false, true})))
        << "a running tool that is switched off is not selected";
    EXPECT_TRUE(OnboardingTexts::anySelectedRunning(snapshot(false, false, {}, {true, false}, {true, true})));
}

} // namespace
