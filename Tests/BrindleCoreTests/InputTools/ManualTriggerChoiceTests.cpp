/*
 * Checks ManualTriggerChoice, the editable form of a KeyMappingTrigger. from() opens a stored
 * trigger as a type index (0 chord, 1 single tap, 2 double tap), a key index into keyboardCodes(),
 * a modifier key index, and four modifier boxes. trigger() turns the choice back into a trigger,
 * and showsModifiers tells whether the boxes apply. The key list has to agree with
 * KeyboardShortcut's named keys.
 */
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ManualTriggerChoice.h"

#include <gtest/gtest.h>

TEST(ManualTriggerChoiceTests, TheKeyListRunsFromAToUpArrowWithFnAndNoOtherModifier) {
    const QList<std::uint16_t> &codes = ManualTriggerChoice::keyboardCodes();
    // 76 is the same count of named codes below 127 that KeyboardShortcutTests asserts.
    ASSERT_EQ(codes.size(), 76); // with Insert, Delete, Home, End, Page Up and Page Down
    EXPECT_EQ(KeyboardShortcut::displayString(codes.first(), 0), QStringLiteral("A"));
    EXPECT_EQ(codes.first(), 0);
    EXPECT_EQ(KeyboardShortcut::displayString(codes.last(), 0), QStringLiteral("↑"));
    EXPECT_EQ(codes.last(), 126);
    // Fn is the one modifier key kept in the list. Choosing it as a chord key saves a single Fn
    // tap, as checked below.
    EXPECT_TRUE(codes.contains(MacKeyCode::function));
    for (std::uint16_t modifier :
         {MacKeyCode::rightCommand, MacKeyCode::command, MacKeyCode::shift, MacKeyCode::capsLock, MacKeyCode::option,
          MacKeyCode::control, MacKeyCode::rightShift, MacKeyCode::rightOption, MacKeyCode::rightControl})
        EXPECT_FALSE(codes.contains(modifier));
    // The list is sorted by code, so index 0 holds code 0 and the last index holds 126.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

TEST(ManualTriggerChoiceTests, OpensOnTheRuleAndSavesWhatIsChosen) {
    constexpr auto cmd = KeyboardShortcut::commandFlag;
    constexpr auto shift = KeyboardShortcut::shiftFlag;
    const int indexOfK = int(ManualTriggerChoice::keyboardCodes().indexOf(MacKeyCode::k));
    const int indexOfFn = int(ManualTriggerChoice::keyboardCodes().indexOf(MacKeyCode::function));
    struct Case {
        const char *name;
        std::optional<KeyMappingTrigger> trigger;
        ManualTriggerChoice opened;
        bool showsModifiers;
    };
    // In a chord case the four bools are the modifier boxes. cmd | shift ticks the last two and
    // cmd alone ticks only the last, so the third box is Shift and the fourth is Command.
    const Case cases[] = {
        {"no trigger", std::nullopt, {0, 0, 0, {}}, true},
        {"a chord",
         KeyMappingTrigger::shortcut({MacKeyCode::k, cmd | shift}),
         {0, indexOfK, 0, {false, false, true, true}},
         true},
        {"an unlisted chord key stays on the first key",
         KeyMappingTrigger::shortcut({127, cmd}),
         {0, 0, 0, {false, false, false, true}},
         true},
        {"a double tap of right Command",
         KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2),
         {2, 0, 1, {}},
         false},
        {"a single tap of both Options picks the first listed",
         KeyMappingTrigger::modifierTap({MacKeyCode::option, MacKeyCode::rightOption}, 1),
         {1, 0, 2, {}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ManualTriggerChoice choice = ManualTriggerChoice::from(c.trigger);
        EXPECT_EQ(choice, c.opened);
        EXPECT_EQ(choice.showsModifiers(), c.showsModifiers);
        // Opening and saving unchanged gives the rule's own trigger back.
        const bool roundTrips =
            c.trigger && ((c.trigger->asModifierTap() && c.trigger->asModifierTap()->keyCodes.size() == 1) ||
                          (c.trigger->asShortcut() && c.trigger->asShortcut()->keyCode == 40));
        if (roundTrips) {
            EXPECT_EQ(choice.trigger(), *c.trigger);
        }
    }

    // Fn as the key of a chord hides the modifiers and saves a single Fn tap, whatever is ticked.
    ManualTriggerChoice fn{0, indexOfFn, 0, {true, true, true, true}};
    // With Fn as the key, the boxes are hidden and trigger() ignores whatever is ticked.
    EXPECT_FALSE(fn.showsModifiers());
    EXPECT_EQ(fn.trigger(), KeyMappingTrigger::modifierTap({MacKeyCode::function}, 1));

    // Switching a double tap back to a chord offers the key and the boxes again.
    ManualTriggerChoice tap = ManualTriggerChoice::from(KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand}, 2));
    // Only the type changes. The key index stays at 0 and no box is ticked, so the saved chord
    // equals a shortcut built from {}.
    tap.type = 0;
    EXPECT_TRUE(tap.showsModifiers());
    EXPECT_EQ(tap.trigger(), KeyMappingTrigger::shortcut({}));
}
