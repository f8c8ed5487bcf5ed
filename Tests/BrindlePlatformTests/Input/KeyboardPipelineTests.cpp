/*
 * Tests KeyboardPipeline directly, with no router or device. Each frame goes to handleFrame with a
 * keyboard id and a time, and the key changes it appends to the emission list are compared with
 * what the desktop should see. The fixture starts the pipeline running and gives it a callback
 * that records each system action's id, so tests can count the actions a rule ran. Rules are
 * swapped with setRules between cases. The guard key tap in many expectations comes right before a
 * modifier goes up when no other key went down while it was held, so the desktop never sees the
 * pipeline's own lone modifier tap.
 */
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "InputTestSupport.h"
#include "Platform/Input/KeyboardPipeline.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// These are the flag bits flagsOf builds: Control, option (Alt) and command (Super).
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr unsigned short guard = InputEvents::guardKey;

// Both Command codes are listed, so taps of either Super key count.
KeyMappingRule doubleCommandTap(KeyMappingShortcut target) {
    return {QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
            target, QStringLiteral("Codex"), true};
}
KeyMappingRule chordRule(KeyMappingShortcut trigger, KeyMappingShortcut target) {
    return {QUuid::createUuid(), KeyMappingTrigger::shortcut(trigger), target, QString(), true};
}
// The rule always takes two taps. The set holds the mac modifier codes whose taps count.
KeyMappingRule tapRule(std::set<std::uint16_t> keys, KeyMappingShortcut target) {
    return {QUuid::createUuid(), KeyMappingTrigger::modifierTap(std::move(keys), 2), target, QString(), true};
}

struct KeyboardFixture : ::testing::Test {
    QStringList ranActions;
    KeyboardPipeline pipeline{[this](const SystemGestureAction::Definition &action) { ranActions.append(action.id); }};

    void SetUp() override { pipeline.setRunning(true); }

    // Feeds one frame (with a scan code, as keyboards send) and returns the key changes sent.
    std::vector<KeyChange> press(unsigned short code, int value, double at, std::uint64_t keyboard = 1) {
        std::vector<InputEmission> out;
        // keyChanges leaves the scan event out of the comparison;
        // UnmappedKeysPassUntouchedWithTheirScanCodes checks it separately.
        pipeline.handleFrame(keyboard, {InputEvents::make(EV_MSC, MSC_SCAN, 0x70000 + code), key(code, value)}, at,
                             out);
        return keyChanges(out);
    }
    std::vector<KeyChange> type(const std::vector<KeyChange> &keys) {
        std::vector<KeyChange> sent;
        // Each change comes 50 ms after the one before, starting at 10.05 s. That is quick enough
        // for consecutive taps to count as a double tap, as the cases expect.
        double at = 10;
        for (const KeyChange &change : keys)
            for (const KeyChange &one : press(change.code, change.value, at += 0.05))
                sent.push_back(one);
        return sent;
    }
};

TEST_F(KeyboardFixture, NoModifierGoesDownAndUpAloneUnlessTheUserTappedIt) {
    const std::vector<KeyChange> superK{{KEY_LEFTMETA, 1}, {KEY_K, 1}, {KEY_K, 0}, {KEY_LEFTMETA, 0}};
    const std::vector<KeyChange> guardTap{{guard, 1}, {guard, 0}};
    const auto concat = [](std::initializer_list<std::vector<KeyChange>> parts) {
        std::vector<KeyChange> all;
        for (const auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const char *name;
        KeyMappingRule rule;
        std::vector<KeyChange> typed;
        std::vector<KeyChange> sent;
    };
    // Trace of Super+K to Down: Super down sends Super. K down sends a guard tap, Super up and
    // Down. K up sends Down up and puts Super back, since it is still held. Super up sends another
    // guard tap before Super's up, because no key went down after Super came back.
    const Case cases[] = {
        {"Super+K to Down", chordRule({MacKeyCode::k, command}, {MacKeyCode::downArrow, 0}), superK,
         concat({{{KEY_LEFTMETA, 1}},
                 guardTap,
                 {{KEY_LEFTMETA, 0}, {KEY_DOWN, 1}, {KEY_DOWN, 0}, {KEY_LEFTMETA, 1}},
                 guardTap,
                 {{KEY_LEFTMETA, 0}}})},
        {"Alt+H to Left",
         chordRule({MacKeyCode::h, option}, {MacKeyCode::leftArrow, 0}),
         {{KEY_LEFTALT, 1}, {KEY_H, 1}, {KEY_H, 0}, {KEY_LEFTALT, 0}},
         concat({{{KEY_LEFTALT, 1}},
                 guardTap,
                 {{KEY_LEFTALT, 0}, {KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_LEFTALT, 1}},
                 guardTap,
                 {{KEY_LEFTALT, 0}}})},
        {"Super+K to Ctrl+Tab", chordRule({MacKeyCode::k, command}, {MacKeyCode::tab, control}), superK,
         concat({{{KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}},
                 guardTap,
                 {{KEY_LEFTMETA, 0}, {KEY_TAB, 1}, {KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}},
                 guardTap,
                 {{KEY_LEFTMETA, 0}}})},
        // The first tap is the user's own; after the second the device lets Super up for the chord.
        {"double Super to Ctrl+Alt+C",
         tapRule({MacKeyCode::command}, {MacKeyCode::c, control | option}),
         {{KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}},
         concat({{{KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}, {KEY_LEFTALT, 1}},
                 guardTap,
                 {{KEY_LEFTMETA, 0}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}, {KEY_LEFTALT, 0}},
                 guardTap,
                 {{KEY_LEFTMETA, 0}}})},
        // The default rule keeps Ctrl, so C comes between: nothing to guard.
        {"double Ctrl to Ctrl+Alt+C",
         tapRule({MacKeyCode::control, MacKeyCode::rightControl}, {MacKeyCode::c, control | option}),
         {{KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}, {KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}},
         {{KEY_LEFTCTRL, 1},
          {KEY_LEFTCTRL, 0},
          {KEY_LEFTCTRL, 1},
          {KEY_LEFTALT, 1},
          {KEY_C, 1},
          {KEY_C, 0},
          {KEY_LEFTALT, 0},
          {KEY_LEFTCTRL, 0}}},
        // A lone tap the user made goes as it is.
        {"Super tapped alone",
         chordRule({MacKeyCode::k, command}, {MacKeyCode::downArrow, 0}),
         {{KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}},
         {{KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0}}},
    };
    // Each typed list ends with every key up, so the next case starts with nothing held.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pipeline.setRules({c.rule});
        EXPECT_EQ(type(c.typed), c.sent);
    }
}

TEST_F(KeyboardFixture, AModifierTapThatFiresARuleIsNeverALoneTapOnTheDesktop) {
    struct Modifier {
        const char *name;
        std::uint16_t mac;
        unsigned short evdev;
    };
    const Modifier modifiers[] = {{"Super", MacKeyCode::command, KEY_LEFTMETA},
                                  {"Alt", MacKeyCode::option, KEY_LEFTALT},
                                  {"Ctrl", MacKeyCode::control, KEY_LEFTCTRL}};
    // These two targets run every tap case twice: once sending keys, once running an action.
    const KeyMappingShortcut down{MacKeyCode::downArrow, 0};
    // A target key of 0xFFFF runs a system action instead of sending keys, and ranActions counts
    // each run.
    const KeyMappingShortcut missionControl{0xFFFF, 0};
    for (const Modifier &m : modifiers) {
        SCOPED_TRACE(m.name);
        const unsigned short k = m.evdev;
        struct Case {
            const char *name;
            int taps;
            KeyMappingShortcut target;
            std::vector<KeyChange> sent;
            int actions;
        };
        const Case cases[] = {
            // A single tap fires on its release: the guard goes before that release.
            {"single tap to Down", 1, down, {{k, 1}, {guard, 1}, {guard, 0}, {k, 0}, {KEY_DOWN, 1}, {KEY_DOWN, 0}}, 0},
            {"single tap to an action", 1, missionControl, {{k, 1}, {guard, 1}, {guard, 0}, {k, 0}}, 1},
            // A double tap fires on the second press; its first tap has reached the desktop
            // already, the second never does as a tap of its own.
            {"double tap to Down",
             2,
             down,
             {{k, 1},
              {k, 0},
              {k, 1},
              {guard, 1},
              {guard, 0},
              {k, 0},
              {KEY_DOWN, 1},
              {KEY_DOWN, 0},
              {k, 1},
              {guard, 1},
              {guard, 0},
              {k, 0}},
             0},
            {"double tap to an action", 2, missionControl, {{k, 1}, {k, 0}, {k, 1}, {guard, 1}, {guard, 0}, {k, 0}}, 1},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            ranActions.clear();
            pipeline.setRules(
                {{QUuid::createUuid(), KeyMappingTrigger::modifierTap({m.mac}, c.taps), c.target, QString(), true}});
            std::vector<KeyChange> typed{{k, 1}, {k, 0}};
            // The double-tap cases type the tap twice. Single-tap and double-tap cases otherwise
            // share the same typed keys.
            if (c.taps == 2) typed.insert(typed.end(), {{k, 1}, {k, 0}});
            EXPECT_EQ(type(typed), c.sent);
            // A key target runs no action, and an action target runs exactly one.
            EXPECT_EQ(ranActions.size(), c.actions);
        }
    }
}

// Trace: J down sends Down. K down sends Down up, then Down again as a fresh press. J up sends
// nothing, because K pressed Down last. K's repeat goes out as Down's repeat, and K up finally
// lets Down go.
TEST_F(KeyboardFixture, MappedKeysSendingTheSameKeyEachHoldItUntilTheirOwnUp) {
    pipeline.setRules({chordRule({MacKeyCode::j, 0}, {MacKeyCode::downArrow, 0}),
                       chordRule({MacKeyCode::k, 0}, {MacKeyCode::downArrow, 0})});
    EXPECT_EQ(press(KEY_J, 1, 1), (std::vector<KeyChange>{{KEY_DOWN, 1}}));
    EXPECT_EQ(press(KEY_K, 1, 1.1), (std::vector<KeyChange>{{KEY_DOWN, 0}, {KEY_DOWN, 1}})); // a press of its own
    EXPECT_TRUE(press(KEY_J, 0, 1.2).empty());
    EXPECT_EQ(press(KEY_K, 2, 1.3), (std::vector<KeyChange>{{KEY_DOWN, 2}}));
    EXPECT_EQ(press(KEY_K, 0, 1.4), (std::vector<KeyChange>{{KEY_DOWN, 0}}));
}

// Each keyboard id has its own set of held keys. A modifier goes to the output on the first press
// among the keyboards, and it goes up only when the last keyboard holding it lets go.
TEST_F(KeyboardFixture, ModifiersAreTrackedForEachKeyboard) {
    std::vector<InputEmission> out;
    EXPECT_EQ(press(KEY_LEFTCTRL, 1, 1, 1), (std::vector<KeyChange>{{KEY_LEFTCTRL, 1}}));
    EXPECT_TRUE(press(KEY_LEFTCTRL, 1, 1.1, 2).empty()); // down already
    EXPECT_EQ(press(KEY_LEFTSHIFT, 1, 1.2, 2), (std::vector<KeyChange>{{KEY_LEFTSHIFT, 1}}));
    EXPECT_TRUE(press(KEY_LEFTCTRL, 0, 1.3, 1).empty()); // the other keyboard still holds it
    press(KEY_LEFTALT, 1, 1.4, 1);
    // The first keyboard goes: its Alt goes up (after the guard: nothing came between), the
    // second's Ctrl and Shift stay, and the router leaves them down.
    pipeline.releaseDevice(1, out);
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{guard, 1}, {guard, 0}, {KEY_LEFTALT, 0}}));
    // keysKeptDown lists the evdev codes the output still holds for the other keyboards.
    EXPECT_EQ(pipeline.keysKeptDown(), (std::set<std::uint16_t>{KEY_LEFTCTRL, KEY_LEFTSHIFT}));
    EXPECT_EQ(press(KEY_A, 1, 1.5, 2), (std::vector<KeyChange>{{KEY_A, 1}}));
}

TEST_F(KeyboardFixture, DoubleTapOfSuperSendsTheChordRightAfterTheSecondPress) {
    pipeline.setRules({doubleCommandTap({MacKeyCode::c, control | command})});
    // The taps come 50 to 100 ms apart, which is quick enough for the second press to count as a
    // double tap.
    EXPECT_EQ(press(KEY_LEFTMETA, 1, 10.00), (std::vector<KeyChange>{{KEY_LEFTMETA, 1}}));
    EXPECT_EQ(press(KEY_LEFTMETA, 0, 10.05), (std::vector<KeyChange>{{KEY_LEFTMETA, 0}}));
    // Super itself passes; Control is held for C's down and up because only Super is held.
    EXPECT_EQ(
        press(KEY_LEFTMETA, 1, 10.15),
        (std::vector<KeyChange>{{KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0}}));
    // This second release is Super's own up; the chord was already sent on the press.
    EXPECT_EQ(press(KEY_LEFTMETA, 0, 10.2), (std::vector<KeyChange>{{KEY_LEFTMETA, 0}}));
}

TEST_F(KeyboardFixture, AnotherModifierOrCapsLockBlocksATap) {
    pipeline.setRules({doubleCommandTap({MacKeyCode::c, control | command})});
    // Shift is held through both Super taps, so the second Super press goes out plain and fires
    // nothing.
    press(KEY_LEFTSHIFT, 1, 1.0);
    press(KEY_LEFTMETA, 1, 1.05);
    press(KEY_LEFTMETA, 0, 1.1);
    EXPECT_EQ(press(KEY_LEFTMETA, 1, 1.15), (std::vector<KeyChange>{{KEY_LEFTMETA, 1}}));
    press(KEY_LEFTMETA, 0, 1.2);
    press(KEY_LEFTSHIFT, 0, 1.25);

    // Caps Lock is pressed and released before the Right Super taps, and even so the second press
    // fires nothing.
    press(KEY_CAPSLOCK, 1, 3.0);
    press(KEY_CAPSLOCK, 0, 3.05);
    press(KEY_RIGHTMETA, 1, 4.0);
    press(KEY_RIGHTMETA, 0, 4.05);
    EXPECT_EQ(press(KEY_RIGHTMETA, 1, 4.1), (std::vector<KeyChange>{{KEY_RIGHTMETA, 1}}));
}

// The rule maps a different key, so each of A's frames comes out unchanged as one emission.
TEST_F(KeyboardFixture, UnmappedKeysPassUntouchedWithTheirScanCodes) {
    pipeline.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, control})});
    std::vector<InputEmission> out;
    const std::vector<input_event> frame{InputEvents::make(EV_MSC, MSC_SCAN, 4), key(KEY_A, 1)};
    pipeline.handleFrame(1, frame, 1, out);
    pipeline.handleFrame(1, {key(KEY_A, 2)}, 1.5, out);
    pipeline.handleFrame(1, {key(KEY_A, 0)}, 2, out);
    ASSERT_EQ(out.size(), 3u);
    // The output holds the frame's two events plus one that the pipeline adds, with the scan event
    // kept first.
    ASSERT_EQ(out[0].events.size(), 3u);
    EXPECT_EQ(out[0].events[0].type, EV_MSC);
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 0}}));
}

TEST_F(KeyboardFixture, HeldMappedChordHoldsItsTargetsModifiersUntilTheKeyIsUp) {
    pipeline.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, control})}); // Super-J → Control-Tab
    press(KEY_LEFTMETA, 1, 1);
    // From the down to the up the device shows Control-Tab, so the desktop repeats Control-Tab.
    EXPECT_EQ(press(KEY_J, 1, 1.1),
              (std::vector<KeyChange>{{KEY_LEFTCTRL, 1}, {guard, 1}, {guard, 0}, {KEY_LEFTMETA, 0}, {KEY_TAB, 1}}));
    EXPECT_EQ(press(KEY_J, 2, 1.2), (std::vector<KeyChange>{{KEY_TAB, 2}}));
    // Another key typed meanwhile gets the physical modifiers, and keeps them for its repeat.
    EXPECT_EQ(press(KEY_A, 1, 1.25), (std::vector<KeyChange>{{KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}, {KEY_A, 1}}));
    EXPECT_EQ(press(KEY_A, 2, 1.255), (std::vector<KeyChange>{{KEY_A, 2}}));
    // After A's up, the device goes back to what the held J target needs: Control down and Super
    // up.
    EXPECT_EQ(press(KEY_A, 0, 1.26), (std::vector<KeyChange>{{KEY_A, 0}, {KEY_LEFTCTRL, 1}, {KEY_LEFTMETA, 0}}));
    // Super let go while J is held changes nothing on the device.
    EXPECT_TRUE(press(KEY_LEFTMETA, 0, 1.3).empty());
    // Tab goes up, then Ctrl follows after a guard tap, because no key went down while Ctrl was
    // last held.
    EXPECT_EQ(press(KEY_J, 0, 1.4), (std::vector<KeyChange>{{KEY_TAB, 0}, {guard, 1}, {guard, 0}, {KEY_LEFTCTRL, 0}}));

    // With Super still held at J's up, the device goes back to Super.
    press(KEY_LEFTMETA, 1, 2);
    press(KEY_J, 1, 2.1);
    // Super is physically held, so it comes back before Ctrl's up. A key went down in between, so
    // no guard is needed.
    EXPECT_EQ(press(KEY_J, 0, 2.2), (std::vector<KeyChange>{{KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}}));
}

TEST_F(KeyboardFixture, SystemActionIsSwallowedAndRunsOncePerPress) {
    pipeline.setRules({chordRule({MacKeyCode::f5, 0}, {0xFFFF, 0})}); // F5 → Mission Control
    // Repeats (value 2) and the up are swallowed as well; the action runs only once, on the press.
    EXPECT_TRUE(press(KEY_F5, 1, 1).empty());
    EXPECT_TRUE(press(KEY_F5, 2, 1.5).empty());
    EXPECT_TRUE(press(KEY_F5, 2, 1.6).empty());
    EXPECT_TRUE(press(KEY_F5, 0, 1.7).empty());
    EXPECT_EQ(ranActions, QStringList{QStringLiteral("missionControl")});
    // A fresh press runs the action again.
    press(KEY_F5, 1, 2);
    EXPECT_EQ(ranActions.size(), 2);
}

TEST_F(KeyboardFixture, StoppingOrRecordingReleasesHeldTargetsAndPassesEverything) {
    pipeline.setRules({chordRule({MacKeyCode::j, command}, {MacKeyCode::tab, control})});
    press(KEY_LEFTMETA, 1, 1);
    press(KEY_J, 1, 1.1);
    // Recording passes every key as itself, so the held target has to go. A deadline of 0.0 means
    // the release is due now, with no wait for another frame.
    pipeline.setRecording(true);
    // The held target's up is due at once, before any further frame; J then passes as itself.
    ASSERT_EQ(pipeline.deadline(), 0.0);
    std::vector<InputEmission> due;
    // tick sends the due release. With nothing left pending, the deadline becomes nullopt.
    pipeline.tick(1.15, due);
    EXPECT_EQ(keyChanges(due), (std::vector<KeyChange>{{KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}}));
    EXPECT_EQ(pipeline.deadline(), std::nullopt);
    // J's down was taken by the rule, yet its up now passes as a plain J up.
    EXPECT_EQ(press(KEY_J, 0, 1.2), (std::vector<KeyChange>{{KEY_J, 0}}));
    pipeline.setRecording(false);
    // Super has been held since the test began, so this J press fires the rule again.
    press(KEY_J, 1, 2);
    std::vector<InputEmission> out;
    pipeline.setRunning(false);
    // releaseHeld, after stopping, lifts the target and each key the pipeline still holds on the
    // output. Super's up comes after a guard tap, because no key went down while Super was held
    // again.
    pipeline.releaseHeld(out);
    // Control-Tab goes up, and so does Super: the keyboard's grab ends with the tool.
    EXPECT_EQ(keyChanges(out),
              (std::vector<KeyChange>{
                  {KEY_TAB, 0}, {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 0}, {guard, 1}, {guard, 0}, {KEY_LEFTMETA, 0}}));
    // A stopped pipeline no longer asks for the keyboard to be grabbed.
    EXPECT_FALSE(pipeline.wantsGrab());
}
} // namespace
