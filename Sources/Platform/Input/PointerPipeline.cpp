/*
 * Runs each grabbed mouse's event frames through the right-button gesture filter and the wheel
 * reversal, turning them into emissions and gesture actions. The main thread's setters only store
 * into a handed-over record under their own lock. The router thread's entry points take `mutex_`,
 * pick that record up with takeHandedOver, then feed the filter. handleFrame sums relative motion
 * into the pointer position, passes on what the filter does not swallow, and hands each filter
 * output to apply, which adds a replayed right click and chord keys and calls the action runner.
 */
#include "Platform/Input/PointerPipeline.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "Platform/Input/EvdevKeyTable.h"

#include <algorithm>

PointerPipeline::PointerPipeline(MouseGestureFilter::Applications applications, ActionRunner runAction)
    : runAction_(std::move(runAction)), filter_(std::move(applications)) {}

// The atomic changes at once, so wantsGrab answers at once; the filter learns of it only when the
// router thread next takes the record up.
void PointerPipeline::setGesturesRunning(bool running) {
    std::lock_guard lock(handOverMutex_);
    gesturesRunning_ = running;
    handedOver_.gesturesRunning = running;
    hasHandedOver_ = true;
}

void PointerPipeline::setGestureConfiguration(QList<MouseGestureRule> rules, MouseGesturePreferences preferences) {
    std::lock_guard lock(handOverMutex_);
    handedOver_.configuration.emplace(std::move(rules), std::move(preferences));
    hasHandedOver_ = true;
}

void PointerPipeline::setScrollReversalRunning(bool running) { scrollReversalRunning_ = running; }

// The flag is read without the lock, so a turn with nothing handed over takes no lock. The record
// is swapped out under the hand-over lock and applied after that lock is released, so the main
// thread never waits on the filter. Switching gestures off resets the filter and drops any press
// it holds back.
void PointerPipeline::takeHandedOver() {
    if (!hasHandedOver_) return;
    HandedOver taken;
    {
        std::lock_guard lock(handOverMutex_);
        taken = std::exchange(handedOver_, {});
        hasHandedOver_ = false;
    }
    if (taken.configuration)
        filter_.setConfiguration(std::move(taken.configuration->first), std::move(taken.configuration->second));
    if (taken.gesturesRunning) {
        gesturesOn_ = *taken.gesturesRunning;
        if (!gesturesOn_) filter_.reset();
    }
}

std::optional<double> PointerPipeline::deadline() const {
    // A pending hand-over asks for a turn now, so tick takes it up even while the filter has no
    // deadline of its own.
    if (hasHandedOver_) return 0.0; // taken up at once
    std::lock_guard lock(mutex_);
    return filter_.deadline();
}

void PointerPipeline::tick(double now, std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    takeHandedOver();
    apply(filter_.tick(now), now, out);
}

void PointerPipeline::apply(const MouseGestureFilter::Output &result, double now, std::vector<InputEmission> &out) {
    // The held-back press comes back as a right press and a right release in two frames, stamped
    // now.
    if (result.replayClickAt) {
        InputEmission click;
        click.at = now;
        InputEvents::appendFrame(click.events, {InputEvents::make(EV_KEY, BTN_RIGHT, 1)});
        InputEvents::appendFrame(click.events, {InputEvents::make(EV_KEY, BTN_RIGHT, 0)});
        out.push_back(std::move(click));
    }
    if (result.action && runAction_) runAction_(*result.action);
    for (const MouseGestureFilter::TimedKeyEvent &timed : result.chord) {
        const auto code = EvdevKeyTable::evdevCode(timed.event.keyCode);
        if (!code) continue;
        // keyDown gives 1 and keyUp gives 0; flagsChanged takes its value from the flags word
        // instead. With keyCode control, a word holding controlFlag gives 1 and one without it
        // gives 0; any keyCode other than control, option or shift is read against commandFlag.
        int value = timed.event.type == TapKeyEvent::Type::keyUp ? 0 : 1;
        if (timed.event.type == TapKeyEvent::Type::flagsChanged) {
            // A chord modifier goes down while its flag is in the word and up when it leaves.
            value = timed.event.flags & (timed.event.keyCode == MacKeyCode::control  ? KeyboardShortcut::controlFlag
                                         : timed.event.keyCode == MacKeyCode::option ? KeyboardShortcut::optionFlag
                                         : timed.event.keyCode == MacKeyCode::shift  ? KeyboardShortcut::shiftFlag
                                                                                     : KeyboardShortcut::commandFlag)
                        ? 1
                        : 0;
        }
        InputEmission emission;
        emission.at = timed.at;
        emission.ownModifiersOnly = true; // not the modifiers held on a keyboard
        InputEvents::appendFrame(emission.events, {InputEvents::make(EV_KEY, *code, value)});
        out.push_back(std::move(emission));
    }
}

void PointerPipeline::releaseDevice(std::uint64_t device, std::vector<InputEmission> &) {
    std::lock_guard lock(mutex_);
    takeHandedOver();
    // Its held-back press is no click any more, and no other mouse waits for its gesture.
    if (device == gestureDevice_ && filter_.isTracking()) filter_.reset();
}

void PointerPipeline::handleFrame(std::uint64_t device, const std::vector<input_event> &frame, double now,
                                  std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    takeHandedOver();
    // While the filter tracks a press from another mouse, this mouse neither moves the gesture
    // path nor starts a gesture, and its events pass on apart from wheel reversal.
    const bool otherMouse = filter_.isTracking() && device != gestureDevice_;
    const bool gestures = gesturesOn_ && !otherMouse;
    const bool reverse = scrollReversalRunning_;
    std::vector<input_event> passing;
    std::vector<MouseGestureFilter::Output> results;
    bool moved = false;
    for (input_event event : frame) {
        if (event.type == EV_REL && (event.code == REL_X || event.code == REL_Y)) {
            if (!otherMouse) (event.code == REL_X ? position_.x : position_.y) += event.value;
            moved = true;
            // The position is still summed, so the filter's drag sees the whole movement even
            // though the pointer stays put.
            if (gestures && filter_.isTracking()) continue;
        } else if (event.type == EV_REL && (event.code == REL_WHEEL || event.code == REL_WHEEL_HI_RES)) {
            // A wheel turns in notches; both of its reports are turned round together.
            if (reverse) event.value = -event.value;
        } else if (gestures && event.type == EV_KEY && event.code == BTN_RIGHT && event.value != 2) {
            // Motion earlier in this frame reaches the filter as a drag first, so the press or
            // release is judged at the latest position. Value 2, auto-repeat, is excluded above
            // and passes through.
            if (moved && filter_.isTracking()) {
                results.push_back(filter_.drag(position_, now));
                moved = false;
            }
            const auto result = event.value == 1 ? filter_.rightDown(position_, now) : filter_.rightUp(now);
            // Records the mouse that owns a tracked press; later frames and releaseDevice compare
            // against it.
            if (filter_.isTracking()) gestureDevice_ = device;
            results.push_back(result);
            if (result.swallow) continue;
        }
        passing.push_back(event);
    }
    if (gestures && moved && filter_.isTracking()) results.push_back(filter_.drag(position_, now));

    InputEmission emission;
    emission.at = now;
    // If only EV_MSC events are left, such as a scan report that came with a swallowed button, no
    // frame is sent.
    const bool onlyExtras =
        std::all_of(passing.begin(), passing.end(), [](const input_event &e) { return e.type == EV_MSC; });
    if (!onlyExtras) InputEvents::appendFrame(emission.events, passing);
    if (!emission.events.empty()) out.push_back(std::move(emission));
    // Outputs are applied after the passing frame is queued, so replayed clicks and chord keys
    // follow the frame's own events in `out`.
    for (const auto &result : results)
        apply(result, now, out);
}
