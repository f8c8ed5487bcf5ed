/*
 * Runs one right-button press through a small state machine: idle until rightDown accepts the
 * press, pending until the pointer moves far enough, then recognizing, or cancelled once the
 * frontmost application changes or is excluded. rightDown, drag, rightUp and tick each return an
 * Output telling the caller whether to swallow the event, replay a click, send a key chord or
 * perform a system action. The recognizer, the recorded process id and the deadline hold values
 * only between an accepted rightDown and the reset that ends the press.
 */
#include "BrindleCore/InputTools/MouseGestureFilter.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleMatcher.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

MouseGestureFilter::MouseGestureFilter(Applications applications) : applications_(std::move(applications)) {}

void MouseGestureFilter::setConfiguration(QList<MouseGestureRule> rules, MouseGesturePreferences preferences) {
    rules_ = std::move(rules);
    preferences_ = std::move(preferences);
    // Turning gestures off, or removing the last usable rule, drops a press under way at once,
    // without giving back a click.
    if (!isEnabled()) reset();
}

bool MouseGestureFilter::hasUsableRule() const {
    for (const MouseGestureRule &rule : rules_)
        if (rule.isUsable()) return true;
    return false;
}

void MouseGestureFilter::reset() {
    state_ = State::idle;
    recognizer_.reset();
    hasConsumedGesture_ = false;
    gestureTargetPid_.reset();
    deadline_.reset();
}

std::optional<double> MouseGestureFilter::deadline() const { return deadline_; }

// No frontmost application, or one without an id, passes the id as none, which the preferences
// allow whenever gestures are on.
bool MouseGestureFilter::allows(const std::optional<GestureApplication> &application) const {
    return preferences_.allows(application ? application->id : std::nullopt);
}

// Two unknown process ids count as unchanged, so a press that began with no known frontmost
// process goes on while none is known.
bool MouseGestureFilter::isUnchanged(const std::optional<GestureApplication> &frontmost) const {
    const std::optional<qint64> pid = frontmost ? frontmost->pid : std::nullopt;
    return pid == gestureTargetPid_;
}

// Each event is timed at start plus 10 ms per event already added. With Control and Shift at start
// 1.0: Control down at 1.00, Shift at 1.01, key down 1.02, key up 1.03, Shift up 1.04, Control up
// 1.05. The key events carry the whole `flags`, the modifier events only the bits held so far.
QList<MouseGestureFilter::TimedKeyEvent> MouseGestureFilter::chordEvents(std::uint16_t keyCode, std::uint64_t flags,
                                                                         double start) {
    struct Modifier {
        std::uint16_t keyCode;
        std::uint64_t flag;
    };
    static constexpr Modifier order[] = {{MacKeyCode::control, KeyboardShortcut::controlFlag},
                                         {MacKeyCode::option, KeyboardShortcut::optionFlag},
                                         {MacKeyCode::shift, KeyboardShortcut::shiftFlag},
                                         {MacKeyCode::command, KeyboardShortcut::commandFlag}};
    QList<Modifier> held;
    for (const Modifier &modifier : order)
        if (flags & modifier.flag) held.append(modifier);

    QList<TimedKeyEvent> events;
    const auto add = [&](TapKeyEvent::Type type, std::uint16_t key, std::uint64_t eventFlags) {
        events.append({start + chordEventSpacing * events.size(), {type, key, eventFlags, false}});
    };
    std::uint64_t down = 0;
    for (const Modifier &modifier : held) {
        down |= modifier.flag;
        add(TapKeyEvent::Type::flagsChanged, modifier.keyCode, down);
    }
    add(TapKeyEvent::Type::keyDown, keyCode, flags);
    add(TapKeyEvent::Type::keyUp, keyCode, flags);
    for (auto it = held.crbegin(); it != held.crend(); ++it) {
        down &= ~it->flag;
        add(TapKeyEvent::Type::flagsChanged, it->keyCode, down);
    }
    return events;
}

// Sets either a system action or a chord, never both.
void MouseGestureFilter::fire(const MouseGestureRule &rule, double now, Output &output) const {
    if (const auto action = SystemGestureAction::action(rule.keyCode, rule.modifierFlags))
        output.action = *action;
    else
        output.chord = chordEvents(rule.keyCode, rule.modifierFlags, now);
}

// Checks the frontmost application again, as it may be excluded by now; true means a rule fired
// and the gesture is used up.
bool MouseGestureFilter::fireImmediateRuleIfMatched(const QList<MouseGestureDirection> &sequence, double now,
                                                    Output &output) const {
    const auto frontmost = applications_.frontmost();
    if (!allows(frontmost)) return false;
    const auto rule =
        MouseGestureRuleMatcher::firstImmediateMatch(sequence, frontmost ? frontmost->id : std::nullopt, rules_);
    if (!rule) return false;
    fire(*rule, now, output);
    return true;
}

MouseGestureFilter::Output MouseGestureFilter::rightDown(MouseGesturePoint point, double now) {
    Output output;
    // Drops anything left of an earlier press whose release never arrived.
    reset();
    if (!isEnabled()) return output;
    const auto frontmost = applications_.frontmost();
    if (!allows(frontmost)) return output;
    // The application under the pointer must be allowed too, so an excluded window lying behind
    // the frontmost one still gets its own right clicks.
    if (!preferences_.allows(applications_.underPointer())) return output;
    gestureTargetPid_ = frontmost ? frontmost->pid : std::nullopt;
    state_ = State::pending;
    start_ = point;
    recognizer_.emplace(point);
    deadline_ = now + timeout;
    // Only an accepted press is swallowed; any other press passes through untouched.
    output.swallow = true;
    return output;
}

MouseGestureFilter::Output MouseGestureFilter::drag(MouseGesturePoint point, double now) {
    Output output;
    // Drags of a press that was not held back pass through; a cancelled press stays swallowed
    // until its release.
    if (state_ == State::idle) return output;
    output.swallow = true;
    if (state_ == State::cancelled) return output;
    const auto frontmost = applications_.frontmost();
    // Switching to another application, or its becoming excluded, cancels the rest of this press.
    if (!allows(frontmost) || !isUnchanged(frontmost)) {
        state_ = State::cancelled;
        return output;
    }
    if (state_ == State::pending) {
        // The point that crosses the 10-point activation distance is also fed to the recognizer
        // below.
        if (!recognizer_->update(point, false)) return output;
        state_ = State::recognizing;
    }
    const QList<MouseGestureDirection> before = recognizer_->directions();
    recognizer_->update(point, true);
    // Immediate rules are tried only when a stroke was just added, and at most one fires per
    // press.
    if (!hasConsumedGesture_ && recognizer_->directions() != before)
        hasConsumedGesture_ = fireImmediateRuleIfMatched(recognizer_->directions(), now, output);
    return output;
}

MouseGestureFilter::Output MouseGestureFilter::rightUp(double now) {
    Output output;
    if (state_ == State::idle) return output;
    output.swallow = true;
    const auto frontmost = applications_.frontmost();
    const bool proceed = allows(frontmost) && isUnchanged(frontmost);
    // Copied first because reset clears the state, the recognizer and the consumed flag; every
    // path from here leaves the filter idle.
    const State state = state_;
    const MouseGesturePoint start = start_;
    const QList<MouseGestureDirection> directions =
        recognizer_ ? recognizer_->directions() : QList<MouseGestureDirection>{};
    const bool consumed = hasConsumedGesture_;
    reset();
    if (!proceed) return output;
    // A press that never moved far enough comes back as a click at the press point, not the
    // release point.
    if (state == State::pending) {
        output.replayClickAt = start;
    } else if (state == State::recognizing && !consumed) {
        const auto rule =
            MouseGestureRuleMatcher::firstMatch(directions, frontmost ? frontmost->id : std::nullopt, rules_);
        if (rule)
            fire(*rule, now, output);
        else
            output.replayClickAt = start;
    }
    return output;
}

MouseGestureFilter::Output MouseGestureFilter::tick(double now) {
    Output output;
    // The deadline is set only by rightDown and cleared by reset, so this acts once per press;
    // afterwards drag and rightUp see idle and pass through.
    if (!deadline_ || now < *deadline_) return output;
    // The press was held back: give it back as a click where it happened, so it is not lost.
    const bool pressWasHeld = state_ == State::pending || state_ == State::recognizing;
    const bool consumed = hasConsumedGesture_;
    const MouseGesturePoint start = start_;
    reset();
    if (pressWasHeld && !consumed) output.replayClickAt = start;
    return output;
}
