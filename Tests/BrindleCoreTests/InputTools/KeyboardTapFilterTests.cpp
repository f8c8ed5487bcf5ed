/*
 * Drives KeyboardTapFilter with synthetic key events and times in seconds. It checks which event
 * the filter passes on, which events it injects, and which system actions it runs through the
 * callback given at construction. Each test gets a fresh fixture whose filter is switched on in
 * SetUp. Each test then installs rules with setRules before feeding events to handle, whose time
 * argument drives tap timing.
 */
#include "BrindleCore/InputTools/KeyboardTapFilter.h"
#include "BrindleCore/InputTools/MacKeyCode.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
using Type = TapKeyEvent::Type;
// These are the Command and Option bits, the same values ModifierTapGesture::modifierFlag returns
// for those keys.
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t option = 0x80000;

// Builds an enabled chord-to-chord rule with a fresh id and an empty note. Each call gets a
// distinct id, so two rules with equal triggers still differ.
KeyMappingRule chordRule(KeyMappingShortcut trigger, KeyMappingShortcut target, bool enabled = true) {
    return {QUuid::createUuid(), KeyMappingTrigger::shortcut(trigger), target, QString(), enabled};
}

struct KeyboardTapFilterTests : ::testing::Test {
    QStringList ran;
    // The callback records the id of each system action the filter runs, so a test can count the
    // runs.
    KeyboardTapFilter filter{[this](const SystemGestureAction::Definition &action) { ran.append(action.id); }};
    void SetUp() override { filter.setEnabled(true); }
};

TEST_F(KeyboardTapFilterTests, EarlierOfTwoConflictingRulesWinsUntilItIsDisabled) {
    QList<KeyMappingRule> rules{chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, 0x40000}),
                                chordRule({MacKeyCode::j, command}, {MacKeyCode::c, command})};
    filter.setRules(rules);
    // Both rules match Command-J, and the first in the list decides: the press is rewritten to
    // Control-Tab (0x40000).
    EXPECT_EQ(filter.handle({Type::keyDown, MacKeyCode::j, command}, 0).passOn,
              (TapKeyEvent{Type::keyDown, MacKeyCode::tab, 0x40000}));
    // Releasing J ends the first chord before the rules are swapped.
    filter.handle({Type::keyUp, MacKeyCode::j, command}, 0.1);
    rules[0].isEnabled = false;
    filter.setRules(rules);
    // Once the earlier rule is disabled, the later rule applies and Command-J becomes Command-C.
    EXPECT_EQ(filter.handle({Type::keyDown, MacKeyCode::j, command}, 1).passOn,
              (TapKeyEvent{Type::keyDown, MacKeyCode::c, command}));
}

TEST_F(KeyboardTapFilterTests, ARuleSendingFnNeverRunsSoItsTriggerStillTypes) {
    // Both rules send code 63 with no flags, named Fn in the inline comments.
    filter.setRules({chordRule({3, option}, {63, 0}), // Option-F → Fn
                     {QUuid::createUuid(), KeyMappingTrigger::modifierTap({61}, 1), KeyMappingShortcut{63, 0},
                      QString(), true}}); // right Alt tapped → Fn
    // Option-F passes through unchanged on both press and release.
    EXPECT_EQ(filter.handle({Type::keyDown, 3, option}, 0).passOn, (TapKeyEvent{Type::keyDown, 3, option}));
    EXPECT_EQ(filter.handle({Type::keyUp, 3, option}, 0.1).passOn, (TapKeyEvent{Type::keyUp, 3, option}));
    filter.handle({Type::flagsChanged, 61, option}, 1);
    // Releasing right Option after pressing it injects nothing.
    EXPECT_TRUE(filter.handle({Type::flagsChanged, 61, 0}, 1.1).injected.isEmpty());
    // activeRules keeps neither Fn-sending rule, which is why both triggers are left alone.
    EXPECT_TRUE(filter.activeRules().isEmpty());
}

TEST_F(KeyboardTapFilterTests, SingleTapFiresOnAShortReleaseAndASystemActionRunsOnce) {
    // A single right Option tap targets 0xFFFE, the screen saver action.
    filter.setRules({{QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::rightOption}, 1),
                      KeyMappingShortcut{0xFFFE, 0}, QString(), true}});
    EXPECT_TRUE(filter.handle({Type::flagsChanged, MacKeyCode::rightOption, option}, 0).injected.isEmpty());
    const auto released = filter.handle({Type::flagsChanged, MacKeyCode::rightOption, 0}, 0.1);
    EXPECT_EQ(released.passOn,
              (TapKeyEvent{Type::flagsChanged, MacKeyCode::rightOption, 0})); // the modifier itself passes
    EXPECT_TRUE(released.injected.isEmpty());                                 // an action has no key events
    EXPECT_EQ(ran, QStringList{QStringLiteral("screenSaver")});
    // Held too long: no tap.
    filter.handle({Type::flagsChanged, MacKeyCode::rightOption, option}, 5);
    // The key is held 0.6 s, from 5 to 5.6, which is past the single-tap limit, so the count of
    // runs stays at one.
    filter.handle({Type::flagsChanged, MacKeyCode::rightOption, 0}, 5.6);
    EXPECT_EQ(ran.size(), 1);
}

TEST_F(KeyboardTapFilterTests, OffOrRecordingPassesEverythingAndReleasesHeldTargets) {
    filter.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, 0x40000})});
    filter.handle({Type::keyDown, MacKeyCode::j, command}, 0);
    // Turning recording on returns the key-up for the Control-Tab target still held from
    // Command-J, so nothing stays pressed. While recording, events pass through unchanged.
    EXPECT_EQ(filter.setRecording(true), QList<TapKeyEvent>{(TapKeyEvent{Type::keyUp, MacKeyCode::tab, 0x40000})});
    EXPECT_EQ(filter.handle({Type::keyDown, MacKeyCode::j, command}, 1).passOn,
              (TapKeyEvent{Type::keyDown, MacKeyCode::j, command}));
    filter.setRecording(false);
    // With the filter disabled, events also pass through unchanged.
    filter.setEnabled(false);
    EXPECT_EQ(filter.handle({Type::keyDown, MacKeyCode::j, command}, 2).passOn,
              (TapKeyEvent{Type::keyDown, MacKeyCode::j, command}));
}
} // namespace
