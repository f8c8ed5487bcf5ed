/*
 * Feeds ModifierTapSequence timestamped modifier events and checks on which event registerEvent
 * returns true, which pins the timing limits. A single tap fires only if it is released sooner
 * than 0.4 s after the press. A double tap's second press must come at most 0.3 s after the first
 * press. A fire starts a 0.5 s cooldown in which presses are ignored. A key press, another
 * modifier, both keys of the set held together, or a key outside the set cancels the sequence.
 * play runs its steps against one sequence, so state carries from step to step.
 */
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "BrindleCore/InputTools/ModifierTapSequence.h"

#include <gtest/gtest.h>

namespace {
using Event = ModifierTapSequence::Event;

// Holds one event, its time in seconds, and whether registerEvent should return true for it.
struct Step {
    Event event;
    double at;
    bool fires;
};

// Plays the steps in order on the same sequence, labelling any failure with the step index and
// time.
void play(ModifierTapSequence &sequence, const std::vector<Step> &steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i << " at " << steps[i].at);
        EXPECT_EQ(sequence.registerEvent(steps[i].event, steps[i].at), steps[i].fires);
    }
}

// Press and release of the left Command key. rightCommand is the other key of the configured set.
const Event down55 = Event::modifierDown(MacKeyCode::command);
const Event up55 = Event::modifierUp(MacKeyCode::command);
} // namespace

TEST(ModifierTapSequenceTests, TimingsAtTheirBounds) {
    struct Case {
        const char *name;
        int tapCount;
        std::vector<Step> steps;
    };
    // In the 0.31 s case, the press at 0.31 is too late to finish the pair, so it starts a new
    // first tap. The press at 0.6 is then 0.29 s after it and fires.
    const std::vector<Case> cases = {
        {"double tap fires on the second press", 2, {{down55, 0.0, false}, {up55, 0.08, false}, {down55, 0.25, true}}},
        {"second press at exactly 0.3 s fires", 2, {{down55, 0.0, false}, {up55, 0.1, false}, {down55, 0.3, true}}},
        {"0.31 s is a new first tap",
         2,
         {{down55, 0.0, false}, {up55, 0.1, false}, {down55, 0.31, false}, {up55, 0.35, false}, {down55, 0.6, true}}},
        {"the firing press's release changes nothing",
         2,
         {{down55, 0.0, false}, {up55, 0.1, false}, {down55, 0.2, true}, {up55, 0.25, false}}},
        {"single tap released at 0.39 s fires", 1, {{down55, 0.0, false}, {up55, 0.39, true}}},
        {"single tap released at exactly 0.4 s does not", 1, {{down55, 0.0, false}, {up55, 0.4, false}}},
        {"a key down cancels", 1, {{down55, 0.0, false}, {Event::keyDown(), 0.05, false}, {up55, 0.1, false}}},
        {"another modifier cancels",
         2,
         {{down55, 0.0, false}, {up55, 0.05, false}, {Event::otherModifier(), 0.1, false}, {down55, 0.2, false}}},
        {"a press 0.2 s after a fire is ignored and is no first tap",
         2,
         {{down55, 0.0, false},
          {up55, 0.05, false},
          {down55, 0.1, true},
          {up55, 0.15, false},
          {down55, 0.3, false},
          {up55, 0.35, false},
          {down55, 0.45, false},
          {up55, 0.5, false},
          {down55, 0.6, false}}},
        {"a press 0.5 s after the fire counts",
         2,
         {{down55, 0.0, false},
          {up55, 0.05, false},
          {down55, 0.1, true},
          {up55, 0.15, false},
          {down55, 0.6, false},
          {up55, 0.65, false},
          {down55, 0.7, true}}},
        {"both Command keys down cancels",
         1,
         {{down55, 0.0, false},
          {Event::modifierDown(MacKeyCode::rightCommand), 0.05, false},
          {up55, 0.1, false},
          {Event::modifierUp(MacKeyCode::rightCommand), 0.12, false}}},
        {"a key outside the set cancels",
         2,
         {{down55, 0.0, false},
          {up55, 0.05, false},
          {Event::modifierDown(MacKeyCode::shift), 0.1, false},
          {down55, 0.15, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh sequence on the set {right Command, Command} with the case's tap
        // count.
        ModifierTapSequence sequence(
            ModifierTapSequence::configuration({MacKeyCode::rightCommand, MacKeyCode::command}, c.tapCount));
        play(sequence, c.steps);
    }
}

TEST(ModifierTapSequenceTests, ReleaseOfAnUnseenPressChangesNothingWhenIdle) {
    ModifierTapSequence sequence(ModifierTapSequence::defaultConfiguration());
    // The default configuration is a double tap of either Command key.
    EXPECT_EQ(sequence.configuration(),
              ModifierTapSequence::configuration({MacKeyCode::rightCommand, MacKeyCode::command}, 2));
    // A release with no press before it is ignored while idle and starts no tracking.
    EXPECT_FALSE(sequence.registerEvent(up55, 0.0));
    EXPECT_FALSE(sequence.isTracking());

    EXPECT_FALSE(sequence.registerEvent(down55, 1.0));
    EXPECT_FALSE(sequence.registerEvent(up55, 1.05));
    // firstTapAt holds the time of the press, not of the release.
    EXPECT_EQ(sequence.firstTapAt(), 1.0);
    // A stray release while waiting for the second press cancels.
    EXPECT_FALSE(sequence.registerEvent(Event::modifierUp(MacKeyCode::rightCommand), 1.1));
    EXPECT_FALSE(sequence.isTracking());

    // cancel() keeps a cooldown.
    sequence.registerEvent(down55, 2.0);
    sequence.registerEvent(up55, 2.05);
    EXPECT_TRUE(sequence.registerEvent(down55, 2.1));
    sequence.cancel();
    // The fire at 2.1 plus 0.5 gives 2.6. cancel resets tracking but keeps this cooldown end.
    EXPECT_EQ(sequence.cooldownEndsAt(), 2.6);
    EXPECT_TRUE(sequence.isPausedAt(2.59));
    // The pause ends exactly at cooldownEndsAt, so the bound is exclusive.
    EXPECT_FALSE(sequence.isPausedAt(2.6)); // a press counts again from here
}

TEST(ModifierTapGestureTests, ModifierFlagsAndSupportedKeys) {
    // modifierFlag gives the same bit for the left and right key of a pair. Escape is no modifier,
    // so it gives nullopt.
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::rightCommand), 0x100000u);
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::rightShift), 0x20000u);
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::capsLock), 0x10000u);
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::rightOption), 0x80000u);
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::rightControl), 0x40000u);
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::function), 0x800000u);
    EXPECT_EQ(ModifierTapGesture::modifierFlag(MacKeyCode::escape), std::nullopt);
    EXPECT_TRUE(ModifierTapGesture::isSupported(MacKeyCode::function));
    // Caps Lock has a flag but cannot be tapped as a gesture, while fn can.
    EXPECT_FALSE(ModifierTapGesture::isSupported(MacKeyCode::capsLock));
}
