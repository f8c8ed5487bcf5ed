/*
 * Drives ShortcutRecorder with synthetic key events and a ManualScheduler that moves time only
 * when told, checking which events it swallows and what each recording ends with. The main test is
 * a table of cases. Each step is a key event with its expected handle() result, a wait passed to
 * scheduler.advance(), or a check of how many ended callbacks have fired. The ended callback gets
 * a Recorded value, or std::nullopt when Escape cancels. Further tests cover an idle or stopped
 * recorder, restarting mid-recording, and starting again from inside the callback.
 */
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ShortcutRecorder.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace {
using Type = TapKeyEvent::Type;
using Side = ShortcutRecorder::Side;
using Recorded = ShortcutRecorder::Recorded;

// Shortcut modifier flags. fn and caps come from TapKeyEvent instead; the first case shows caps
// being dropped from a recorded chord.
constexpr std::uint64_t cmd = KeyboardShortcut::commandFlag;
constexpr std::uint64_t shift = KeyboardShortcut::shiftFlag;
constexpr std::uint64_t opt = KeyboardShortcut::optionFlag;
constexpr std::uint64_t ctrl = KeyboardShortcut::controlFlag;
constexpr std::uint64_t fn = TapKeyEvent::functionFlag;
constexpr std::uint64_t caps = TapKeyEvent::capsLockFlag;
constexpr std::uint16_t keyK = MacKeyCode::k;
constexpr std::uint16_t keyA = MacKeyCode::a;

// One event with whether the recorder must swallow it, time passing, or a check of how many
// recordings have ended by then.
struct Press {
    TapKeyEvent event;
    // The value handle() must return for this event.
    bool swallowed;
};
struct Wait {
    // Passed to ManualScheduler::advance, which runs whatever the recorder scheduled within that
    // time.
    double seconds;
};
struct EndedSoFar {
    // Number of ended callbacks expected at this point.
    int count;
};
using Step = std::variant<Press, Wait, EndedSoFar>;

// Key presses while recording are expected to be swallowed; repeat marks an auto-repeat down.
Press down(std::uint16_t key, std::uint64_t flags = 0, bool repeat = false) {
    return {{Type::keyDown, key, flags, repeat}, true};
}
Press up(std::uint16_t key, std::uint64_t flags = 0) { return {{Type::keyUp, key, flags, false}, true}; }
// A modifier going down or up: the flags are those held after it, as the desktop reports them.
Press mod(std::uint16_t key, std::uint64_t flags, bool swallowed = false) {
    // Modifier changes are handed on by default; the Fn target cases pass true because there they
    // are swallowed.
    return {{Type::flagsChanged, key, flags, false}, swallowed};
}

// A key event after the recording ended: it is handed on.
Press after(Type type, std::uint16_t key) { return {{type, key, 0, false}, false}; }

// A Recorded holds the side plus either a trigger or a target, with the other one left empty.
Recorded trigger(KeyMappingTrigger trigger) { return {Side::trigger, std::move(trigger), std::nullopt}; }
Recorded target(KeyMappingShortcut target) { return {Side::target, std::nullopt, target}; }

struct Case {
    const char *name;
    // Which kind of recording start() begins.
    Side side;
    std::vector<Step> steps;
    // Every recording ends once; none = cancelled by Escape; empty = still recording.
    std::vector<std::optional<Recorded>> ended;
};

} // namespace

// Timing in the single-tap case: the release at time 0 starts a pause, nothing has ended after
// 0.29 s, and the extra 0.01 s reaches 0.3 s and confirms a single tap. A second release within
// the pause ends the recording at once as a double tap. A key pressed while a tap is pending
// cancels the tap. Escape ends with std::nullopt, and later events pass through.
TEST(ShortcutRecorderTests, RecordsWhatTheKeysMean) {
    // Worked example, the first case: the flags are taken at K's first down as cmd | shift with
    // caps dropped. The two repeats and releasing Shift change nothing. The recording ends only on
    // K's up, giving Command+Shift+K.
    const Case cases[] = {
        {"a chord is taken on its key's up, repeats change nothing",
         Side::trigger,
         {mod(MacKeyCode::command, cmd), mod(MacKeyCode::shift, cmd | shift), down(keyK, cmd | shift | caps),
          down(keyK, cmd | shift, true), down(keyK, cmd | shift, true), EndedSoFar{0}, mod(MacKeyCode::shift, cmd),
          EndedSoFar{0}, up(keyK, cmd)},
         {trigger(KeyMappingTrigger::shortcut({keyK, cmd | shift}))}},
        {"a plain key without modifiers",
         Side::trigger,
         {down(keyK), up(keyK)},
         {trigger(KeyMappingTrigger::shortcut({keyK, 0}))}},
        {"a second key while the first is held is ignored",
         Side::trigger,
         {down(keyK, ctrl), down(keyA, ctrl), up(keyA, ctrl), EndedSoFar{0}, up(keyK, ctrl)},
         {trigger(KeyMappingTrigger::shortcut({keyK, ctrl}))}},
        {"a single tap is confirmed 0.3 s after its release",
         Side::trigger,
         {mod(MacKeyCode::rightOption, opt), mod(MacKeyCode::rightOption, 0), Wait{0.29}, EndedSoFar{0}, Wait{0.01}},
         {trigger(KeyMappingTrigger::modifierTap({MacKeyCode::rightOption}, 1))}},
        {"a second release within the pause is a double tap at once, however long it was held",
         Side::trigger,
         {mod(MacKeyCode::rightOption, opt), mod(MacKeyCode::rightOption, 0), Wait{0.2},
          mod(MacKeyCode::rightOption, opt), Wait{1.0}, EndedSoFar{0}, mod(MacKeyCode::rightOption, 0)},
         {trigger(KeyMappingTrigger::modifierTap({MacKeyCode::rightOption}, 2))}},
        {"a tap with another modifier held is not counted; releasing that one is its own tap",
         Side::trigger,
         {mod(MacKeyCode::shift, shift), mod(MacKeyCode::command, shift | cmd), mod(MacKeyCode::command, shift),
          Wait{1.0}, EndedSoFar{0}, mod(MacKeyCode::shift, 0), Wait{0.3}},
         {trigger(KeyMappingTrigger::modifierTap({MacKeyCode::shift}, 1))}},
        {"a foreign flag (a modifier held since before the recording) cancels the tap",
         Side::trigger,
         {mod(MacKeyCode::command, cmd | ctrl), mod(MacKeyCode::command, ctrl), Wait{1.0}},
         {}},
        {"Caps Lock counts nothing",
         Side::trigger,
         {mod(MacKeyCode::capsLock, caps), mod(MacKeyCode::capsLock, 0), Wait{1.0}},
         {}},
        {"a key pressed during the pause cancels the tap and becomes the chord",
         Side::trigger,
         {mod(MacKeyCode::rightOption, opt), mod(MacKeyCode::rightOption, 0), down(keyA), Wait{1.0}, EndedSoFar{0},
          up(keyA)},
         {trigger(KeyMappingTrigger::shortcut({keyA, 0}))}},
        {"a tap of another key restarts the count",
         Side::trigger,
         {mod(MacKeyCode::rightOption, opt), mod(MacKeyCode::rightOption, 0), mod(MacKeyCode::option, opt),
          mod(MacKeyCode::option, 0), EndedSoFar{0}, Wait{0.3}},
         {trigger(KeyMappingTrigger::modifierTap({MacKeyCode::option}, 1))}},
        {"Escape cancels and stores nothing",
         Side::trigger,
         {mod(MacKeyCode::rightOption, opt), mod(MacKeyCode::rightOption, 0), down(MacKeyCode::escape), Wait{1.0},
          after(Type::keyDown, keyK), after(Type::keyUp, keyK)},
         {std::nullopt}},
        {"Fn alone is a target",
         Side::target,
         {mod(MacKeyCode::function, fn, true), EndedSoFar{0}, mod(MacKeyCode::function, 0, true)},
         {target({MacKeyCode::function, 0})}},
        {"Fn released before the other key of Fn-plus-a-key is Fn alone",
         Side::target,
         {mod(MacKeyCode::function, fn, true), down(keyK, fn), mod(MacKeyCode::function, 0, true),
          after(Type::keyUp, keyK)},
         {target({MacKeyCode::function, 0})}},
        {"a chord target",
         Side::target,
         {mod(MacKeyCode::command, cmd), down(MacKeyCode::c, cmd), up(MacKeyCode::c, cmd), mod(MacKeyCode::command, 0)},
         {target({MacKeyCode::c, cmd})}},
        {"a modifier tap cannot become a target",
         Side::target,
         {mod(MacKeyCode::rightOption, opt), mod(MacKeyCode::rightOption, 0), mod(MacKeyCode::rightOption, opt),
          mod(MacKeyCode::rightOption, 0), Wait{1.0}},
         {}},
        {"Fn tapped alone as a trigger is a single Fn tap",
         Side::trigger,
         {mod(MacKeyCode::function, fn), mod(MacKeyCode::function, 0), Wait{0.3}},
         {trigger(KeyMappingTrigger::modifierTap({MacKeyCode::function}, 1))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scheduler and recorder per case, so no timer or held key carries over.
        ManualScheduler scheduler;
        std::vector<std::optional<Recorded>> ended;
        // Every ended value is collected in order for the comparison after the steps.
        ShortcutRecorder recorder(scheduler, [&](std::optional<Recorded> r) { ended.push_back(std::move(r)); });
        recorder.start(c.side);
        int index = 0;
        for (const Step &step : c.steps) {
            SCOPED_TRACE(index++);
            if (const auto *press = std::get_if<Press>(&step)) {
                EXPECT_EQ(recorder.handle(press->event), press->swallowed);
            } else if (const auto *wait = std::get_if<Wait>(&step)) {
                // Moving time here is what confirms a pending single tap.
                scheduler.advance(wait->seconds);
            } else {
                EXPECT_EQ(int(ended.size()), std::get<EndedSoFar>(step).count);
            }
        }
        // The whole sequence must match, including std::nullopt for a cancel.
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(recorder.isRecording(), c.ended.empty());
    }
}

TEST(ShortcutRecorderTests, IdleOrStoppedItLetsEverythingThroughAndForgetsThePendingTap) {
    ManualScheduler scheduler;
    int ended = 0;
    ShortcutRecorder recorder(scheduler, [&](const std::optional<Recorded> &) { ++ended; });
    // Before start(), handle() returns false for every key, Escape included.
    EXPECT_FALSE(recorder.handle({Type::keyDown, keyK, 0, false}));
    EXPECT_FALSE(recorder.handle({Type::keyDown, ShortcutRecorder::escapeKeyCode, 0, false}));

    recorder.start(Side::trigger);
    recorder.handle({Type::flagsChanged, MacKeyCode::rightOption, opt, false});
    recorder.handle({Type::flagsChanged, MacKeyCode::rightOption, 0, false});
    // A released tap waits for its pause. stop() drops it, so advancing past the pause ends
    // nothing.
    EXPECT_TRUE(recorder.isTapPending());
    recorder.stop();
    EXPECT_FALSE(recorder.isTapPending());
    scheduler.advance(1.0);
    EXPECT_EQ(ended, 0);

    // A new recording starts from nothing: the held key and half a chord of the old one are gone.
    recorder.start(Side::trigger);
    // K goes down with Command in a trigger recording. The second start() discards it, so its up
    // in the target recording completes no chord.
    recorder.handle({Type::keyDown, keyK, cmd, false});
    recorder.start(Side::target);
    recorder.handle({Type::keyUp, keyK, cmd, false});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(recorder.isRecording());
}

TEST(ShortcutRecorderTests, TheEndedCallbackMayStartTheNextRecording) {
    ManualScheduler scheduler;
    std::vector<std::optional<Recorded>> ended;
    // Held through a unique_ptr so the callback can reach the recorder it belongs to. On the first
    // end the callback calls start() from inside handle().
    std::unique_ptr<ShortcutRecorder> recorder;
    recorder = std::make_unique<ShortcutRecorder>(scheduler, [&](std::optional<Recorded> r) {
        ended.push_back(std::move(r));
        if (ended.size() == 1) recorder->start(Side::target);
    });
    recorder->start(Side::trigger);
    recorder->handle({Type::keyDown, keyK, 0, false});
    recorder->handle({Type::keyUp, keyK, 0, false});
    // When the trigger ends, the callback has already switched the recorder to the target side.
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->side(), Side::target);
    recorder->handle({Type::keyDown, keyA, shift, false});
    recorder->handle({Type::keyUp, keyA, shift, false});
    ASSERT_EQ(ended.size(), 2u);
    // The second recording ends normally as Shift+A on the target side.
    EXPECT_EQ(ended[1], target({keyA, shift}));
}
