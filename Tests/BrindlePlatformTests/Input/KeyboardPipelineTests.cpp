#include "BrindleCore/InputTools/MacKeyCode.h"
#include "InputTestSupport.h"
#include "Platform/Input/KeyboardPipeline.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t command = 0x100000;

KeyMappingRule doubleCommandTap(KeyMappingShortcut target) {
    return {QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
            target, QStringLiteral("Codex"), true};
}
KeyMappingRule chordRule(KeyMappingShortcut trigger, KeyMappingShortcut target) {
    return {QUuid::createUuid(), KeyMappingTrigger::shortcut(trigger), target, QString(), true};
}

struct KeyboardFixture : ::testing::Test {
    QStringList ranActions;
    KeyboardPipeline pipeline{[this](const SystemGestureAction::Definition &action) { ranActions.append(action.id); }};

    void SetUp() override { pipeline.setRunning(true); }

    // Feeds one frame (with a scan code, as keyboards send) and returns the key changes sent.
    std::vector<KeyChange> press(unsigned short code, int value, double at) {
        std::vector<InputEmission> out;
        pipeline.handleFrame({InputEvents::make(EV_MSC, MSC_SCAN, 0x70000 + code), key(code, value)}, at, out);
        return keyChanges(out);
    }
};

TEST_F(KeyboardFixture, DoubleTapOfSuperSendsTheChordRightAfterTheSecondPress) {
    pipeline.setRules({doubleCommandTap({MacKeyCode::c, control | command})});
    EXPECT_EQ(press(KEY_LEFTMETA, 1, 10.00), (std::vector<KeyChange>{{KEY_LEFTMETA, 1}}));
    EXPECT_EQ(press(KEY_LEFTMETA, 0, 10.05), (std::vector<KeyChange>{{KEY_LEFTMETA, 0}}));
    // Super itself passes; Control is held for C's down and up because only Super is held.
    EXPECT_EQ(
        press(KEY_LEFTMETA, 1, 10.15),
        (std::vector<KeyChange>{{KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0}}));
    EXPECT_EQ(press(KEY_LEFTMETA, 0, 10.2), (std::vector<KeyChange>{{KEY_LEFTMETA, 0}}));
}

TEST_F(KeyboardFixture, AnotherModifierOrCapsLockBlocksATap) {
    pipeline.setRules({doubleCommandTap({MacKeyCode::c, control | command})});
    press(KEY_LEFTSHIFT, 1, 1.0);
    press(KEY_LEFTMETA, 1, 1.05);
    press(KEY_LEFTMETA, 0, 1.1);
    EXPECT_EQ(press(KEY_LEFTMETA, 1, 1.15), (std::vector<KeyChange>{{KEY_LEFTMETA, 1}}));
    press(KEY_LEFTMETA, 0, 1.2);
    press(KEY_LEFTSHIFT, 0, 1.25);

    press(KEY_CAPSLOCK, 1, 3.0);
    press(KEY_CAPSLOCK, 0, 3.05);
    press(KEY_RIGHTMETA, 1, 4.0);
    press(KEY_RIGHTMETA, 0, 4.05);
    EXPECT_EQ(press(KEY_RIGHTMETA, 1, 4.1), (std::vector<KeyChange>{{KEY_RIGHTMETA, 1}}));
}

TEST_F(KeyboardFixture, UnmappedKeysPassUntouchedWithTheirScanCodes) {
    pipeline.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, control})});
    std::vector<InputEmission> out;
    const std::vector<input_event> frame{InputEvents::make(EV_MSC, MSC_SCAN, 4), key(KEY_A, 1)};
    pipeline.handleFrame(frame, 1, out);
    pipeline.handleFrame({key(KEY_A, 2)}, 1.5, out);
    pipeline.handleFrame({key(KEY_A, 0)}, 2, out);
    ASSERT_EQ(out.size(), 3u);
    ASSERT_EQ(out[0].events.size(), 3u);
    EXPECT_EQ(out[0].events[0].type, EV_MSC);
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 0}}));
}

TEST_F(KeyboardFixture, HeldMappedChordHoldsItsTargetsModifiersUntilTheKeyIsUp) {
    pipeline.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, control})}); // Super-J → Control-Tab
    press(KEY_LEFTMETA, 1, 1);
    // From the down to the up the device shows Control-Tab, so the desktop repeats Control-Tab.
    EXPECT_EQ(press(KEY_J, 1, 1.1), (std::vector<KeyChange>{{KEY_LEFTCTRL, 1}, {KEY_LEFTMETA, 0}, {KEY_TAB, 1}}));
    EXPECT_EQ(press(KEY_J, 2, 1.2), (std::vector<KeyChange>{{KEY_TAB, 2}}));
    // Another key typed meanwhile gets the physical modifiers around it.
    EXPECT_EQ(press(KEY_A, 1, 1.25),
              (std::vector<KeyChange>{
                  {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}, {KEY_A, 1}, {KEY_LEFTCTRL, 1}, {KEY_LEFTMETA, 0}}));
    press(KEY_A, 0, 1.26);
    // Super let go while J is held changes nothing on the device.
    EXPECT_TRUE(press(KEY_LEFTMETA, 0, 1.3).empty());
    EXPECT_EQ(press(KEY_J, 0, 1.4), (std::vector<KeyChange>{{KEY_TAB, 0}, {KEY_LEFTCTRL, 0}}));

    // With Super still held at J's up, the device goes back to Super.
    press(KEY_LEFTMETA, 1, 2);
    press(KEY_J, 1, 2.1);
    EXPECT_EQ(press(KEY_J, 0, 2.2), (std::vector<KeyChange>{{KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}}));
}

TEST_F(KeyboardFixture, SystemActionIsSwallowedAndRunsOncePerPress) {
    pipeline.setRules({chordRule({MacKeyCode::f5, 0}, {0xFFFF, 0})}); // F5 → Mission Control
    EXPECT_TRUE(press(KEY_F5, 1, 1).empty());
    EXPECT_TRUE(press(KEY_F5, 2, 1.5).empty());
    EXPECT_TRUE(press(KEY_F5, 2, 1.6).empty());
    EXPECT_TRUE(press(KEY_F5, 0, 1.7).empty());
    EXPECT_EQ(ranActions, QStringList{QStringLiteral("missionControl")});
    press(KEY_F5, 1, 2);
    EXPECT_EQ(ranActions.size(), 2);
}

TEST_F(KeyboardFixture, StoppingOrRecordingReleasesHeldTargetsAndPassesEverything) {
    pipeline.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, control})});
    press(KEY_LEFTMETA, 1, 1);
    press(KEY_J, 1, 1.1);
    pipeline.setRecording(true);
    // The held target's up is due at once, before any further frame; J then passes as itself.
    ASSERT_EQ(pipeline.deadline(), 0.0);
    std::vector<InputEmission> due;
    pipeline.tick(1.15, due);
    EXPECT_EQ(keyChanges(due), (std::vector<KeyChange>{{KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}}));
    EXPECT_EQ(pipeline.deadline(), std::nullopt);
    EXPECT_EQ(press(KEY_J, 0, 1.2), (std::vector<KeyChange>{{KEY_J, 0}}));
    pipeline.setRecording(false);
    press(KEY_J, 1, 2);
    std::vector<InputEmission> out;
    pipeline.setRunning(false);
    pipeline.releaseHeld(out);
    // Control-Tab goes up, and so does Super: the keyboard's grab ends with the tool.
    EXPECT_EQ(keyChanges(out),
              (std::vector<KeyChange>{{KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}, {KEY_LEFTMETA, 0}}));
    EXPECT_FALSE(pipeline.wantsGrab());
}
} // namespace
