/*
 * Exercises KeyMappingEngine::process, which answers each key event with the target of the
 * matching shortcut rule, or with nothing. The engine keeps state between calls: the outcome
 * decided at a key's first real down sticks through its repeats and its up, whatever the modifiers
 * or rules become. releaseAll hands back every held target and clears that state. play drives a
 * list of steps through one engine and checks each answer in order.
 */
#include "BrindleCore/InputTools/KeyMappingEngine.h"
#include "BrindleCore/InputTools/MacKeyCode.h"

#include <gtest/gtest.h>

namespace {
using Phase = KeyMappingEngine::Phase;
// Raw modifier bits for event flags. The cases show that the engine compares option but leaves
// capsLock out of matching.
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t capsLock = 0x10000;
const KeyMappingShortcut controlCommandC{MacKeyCode::c, 0x140000};

// Builds a rule whose trigger is the given key and flags, with a fresh id on each call.
KeyMappingRule rule(std::uint16_t key, std::uint64_t flags, KeyMappingShortcut target, bool enabled = true) {
    return KeyMappingRule{QUuid::createUuid(), KeyMappingTrigger::shortcut({key, flags}), target, "", enabled};
}

// One key event of a stream and what the engine must answer.
struct Step {
    Phase phase;
    std::uint16_t key;
    std::uint64_t flags;
    // Set for auto-repeat downs, which follow the earlier press rather than being matched again.
    bool isRepeat;
    // nullopt means the event must stay unmapped.
    std::optional<KeyMappingShortcut> expected;
};

void play(KeyMappingEngine &engine, const QList<KeyMappingRule> &rules, const std::vector<Step> &steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        const Step &s = steps[i];
        // The fifth argument is false, so every step counts as a real event rather than a
        // generated one.
        EXPECT_EQ(engine.process(s.phase, s.key, s.flags, s.isRepeat, false, rules), s.expected);
    }
}
} // namespace

TEST(KeyMappingEngineTests, EventStreams) {
    // Steps use key 0, which the matching cases show is this rule's MacKeyCode::a.
    const QList<KeyMappingRule> commandA{rule(MacKeyCode::a, command, controlCommandC)};
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // In the repeat case, the third step has no flags yet still gives the target, because a repeat
    // follows its press. In the unmapped case, the plain first down makes the key unmapped until
    // its up, so the later Command downs stay unmapped; only the down after the up maps.
    const std::vector<Case> cases = {
        {"Option takes part in the comparison",
         {{Phase::down, 0, command | option, false, std::nullopt},
          {Phase::up, 0, command | option, false, std::nullopt}}},
        {"Caps Lock does not", {{Phase::down, 0, command | capsLock, false, controlCommandC}}},
        {"up after the modifier was released is the target's up",
         {{Phase::down, 0, command, false, controlCommandC}, {Phase::up, 0, 0, false, controlCommandC}}},
        {"repeat of a mapped key repeats the target",
         {{Phase::down, 0, command, false, controlCommandC},
          {Phase::down, 0, command, true, controlCommandC},
          {Phase::down, 0, 0, true, controlCommandC},
          {Phase::up, 0, command, false, controlCommandC}}},
        {"an unmapped key stays unmapped until its up",
         {{Phase::down, 0, 0, false, std::nullopt},
          {Phase::down, 0, command, false, std::nullopt},
          {Phase::down, 0, command, true, std::nullopt},
          {Phase::up, 0, command, false, std::nullopt},
          {Phase::down, 0, command, false, controlCommandC}}},
        {"a first down marked as repeat does not block the next down",
         {{Phase::down, 0, command, true, std::nullopt}, {Phase::down, 0, command, false, controlCommandC}}},
        {"an up without a down", {{Phase::up, 0, command, false, std::nullopt}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case keeps one stream's held keys from affecting the next.
        KeyMappingEngine engine;
        play(engine, commandA, c.steps);
    }
}

// Rules are read only at a key's first down. The repeat under changed rules and the up with no
// rules both return the target chosen earlier.
TEST(KeyMappingEngineTests, KeepsADownsFateWhenTheRulesChange) {
    KeyMappingEngine engine;
    const QList<KeyMappingRule> before{rule(MacKeyCode::a, command, controlCommandC)};
    const QList<KeyMappingRule> after{rule(MacKeyCode::a, command, KeyMappingShortcut{MacKeyCode::v, command})};
    EXPECT_EQ(engine.process(Phase::down, 0, command, false, false, before), controlCommandC);
    EXPECT_EQ(engine.process(Phase::down, 0, command, true, false, after), controlCommandC);
    EXPECT_EQ(engine.process(Phase::up, 0, command, false, false, {}), controlCommandC);

    // Unmapped at its down, a key is not mapped by a rule added before its up.
    EXPECT_EQ(engine.process(Phase::down, 1, command, false, false, {}), std::nullopt);
    // Key 1 is still held unmapped, so even a non-repeat down does not consult the enlarged list.
    EXPECT_EQ(engine.process(Phase::down, 1, command, false, false,
                             before + QList{rule(MacKeyCode::s, command, controlCommandC)}),
              std::nullopt);
}

TEST(KeyMappingEngineTests, TakesTheFirstUsableRuleAndIgnoresGeneratedEvents) {
    const KeyMappingShortcut missionControl{0xFFFF, 0};
    // The disabled, invalid-target, invalid-trigger and tap-triggered rules are all passed over.
    // The first usable shortcut rule, mapping to the overview action, therefore wins over the
    // identical rule after it.
    const QList<KeyMappingRule> rules{
        rule(MacKeyCode::a, command, controlCommandC, false),                          // disabled
        rule(MacKeyCode::a, command, KeyMappingShortcut{MacKeyCode::rightCommand, 0}), // invalid target
        rule(MacKeyCode::a, command | capsLock, controlCommandC),                      // invalid trigger never matches
        KeyMappingRule{QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::command}, 2), controlCommandC,
                       "", true},
        rule(MacKeyCode::a, command, missionControl),
        rule(MacKeyCode::a, command, controlCommandC),
    };
    KeyMappingEngine engine;
    // A generated down is ignored and records no press.
    EXPECT_EQ(engine.process(Phase::down, 0, command, false, true, rules), std::nullopt);
    EXPECT_TRUE(engine.pressed().isEmpty());
    EXPECT_EQ(engine.process(Phase::down, 0, command, false, false, rules), missionControl);
    EXPECT_EQ(engine.process(Phase::up, 0, command, false, true, rules), std::nullopt); // generated: ignored
    // The generated up was ignored, so the real press still holds its target.
    EXPECT_EQ(engine.pressed().value(0), missionControl);
}

TEST(KeyMappingEngineTests, ReleaseAllGivesEveryHeldTargetAndForgetsPresses) {
    const QList<KeyMappingRule> rules{rule(MacKeyCode::a, command, controlCommandC),
                                      rule(MacKeyCode::s, command, KeyMappingShortcut{MacKeyCode::function, 0})};
    KeyMappingEngine engine;
    engine.process(Phase::down, 0, command, false, false, rules);
    engine.process(Phase::down, 1, command, false, false, rules);
    engine.process(Phase::down, 2, command, false, false, rules); // unmapped
    // Only the two mapped keys give targets. Their order is not relied on, hence the sort by key
    // code.
    auto released = engine.releaseAll();
    std::ranges::sort(released, {}, &KeyMappingShortcut::keyCode);
    EXPECT_EQ(released, (QList<KeyMappingShortcut>{controlCommandC, KeyMappingShortcut{MacKeyCode::function, 0}}));
    EXPECT_TRUE(engine.pressed().isEmpty());
    // The press was forgotten, so its up has nothing to answer with.
    EXPECT_EQ(engine.process(Phase::up, 0, command, false, false, rules), std::nullopt);
    // Key 2 is no longer held unmapped, so its next down can be mapped.
    EXPECT_EQ(engine.process(Phase::down, 2, command, false, false,
                             rules + QList{rule(MacKeyCode::d, command, controlCommandC)}),
              controlCommandC);
}
