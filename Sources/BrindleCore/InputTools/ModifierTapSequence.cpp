/*
 * Recognises a tap with three optionals: activePress_ is the tracked key now held, firstTapAt_ the
 * press time of a first tap awaiting its second, and cooldownEndsAt_ the end of the pause after a
 * fire. registerEvent sends presses and releases to their handlers, and any other event cancels.
 * fire clears the progress and starts the pause; cancel clears the progress but keeps the pause.
 */
#include "BrindleCore/InputTools/ModifierTapSequence.h"
#include "BrindleCore/InputTools/MacKeyCode.h"

ModifierTapSequence::Configuration ModifierTapSequence::defaultConfiguration() {
    return configuration({MacKeyCode::rightCommand, MacKeyCode::command}, 2);
}

ModifierTapSequence::Configuration ModifierTapSequence::configuration(std::set<std::uint16_t> keyCodes, int tapCount) {
    return Configuration{std::move(keyCodes), tapCount, maximumInterval, maximumHoldDuration, cooldownDuration};
}

bool ModifierTapSequence::registerEvent(const Event &event, double at) {
    switch (event.kind) {
    case Event::Kind::modifierDown:
        return modifierDown(event.keyCode, at);
    case Event::Kind::modifierUp:
        return modifierUp(event.keyCode, at);
    case Event::Kind::keyDown:
    case Event::Kind::otherModifier:
        break;
    }
    // A non-modifier key press or another modifier breaks any tap under way.
    cancel();
    return false;
}

void ModifierTapSequence::cancel() {
    activePress_.reset();
    firstTapAt_.reset();
}

void ModifierTapSequence::fire(double at) {
    activePress_.reset();
    firstTapAt_.reset();
    cooldownEndsAt_ = at + configuration_.cooldownDuration;
}

bool ModifierTapSequence::modifierDown(std::uint16_t key, double at) {
    // A second tracked key going down while one is held is a chord, not a tap.
    if (!configuration_.keyCodes.contains(key) || activePress_) {
        cancel();
        return false;
    }
    // A press inside the pause is dropped without lengthening the pause.
    if (isPausedAt(at)) {
        cancel();
        return false;
    }
    // The pause has passed, so the stale end time is cleared.
    cooldownEndsAt_.reset();
    activePress_ = ActivePress{key, at};
    // A single tap fires only on release, after its hold time is known.
    if (configuration_.requiredTapCount == 1) return false;
    if (firstTapAt_) {
        const double interval = at - *firstTapAt_;
        // Example: a first press at 1.0 and a second at 1.25 give 0.25 ≤ 0.3, which fires and
        // pauses until 1.75. A second press at 1.4 starts over as a new first tap. A negative
        // interval also restarts.
        if (interval >= 0 && interval <= configuration_.maximumInterval) {
            fire(at);
            return true;
        }
    }
    firstTapAt_ = at;
    return false;
}

bool ModifierTapSequence::modifierUp(std::uint16_t key, double at) {
    if (!activePress_) {
        // A release with no tracked press, such as one whose press fell in the pause, drops a
        // pending first tap.
        if (firstTapAt_) cancel();
        return false;
    }
    if (activePress_->keyCode != key) {
        cancel();
        return false;
    }
    const double hold = at - activePress_->beganAt;
    activePress_.reset();
    // For a double tap, a release only ends the hold; firstTapAt_ is kept for the second press.
    if (configuration_.requiredTapCount == 2) return false;
    // Example: a press at 2.0 released at 2.3 holds 0.3 < 0.4 and fires; a release at 2.5 is too
    // long and only clears the progress.
    if (hold >= 0 && hold < configuration_.maximumHoldDuration) {
        fire(at);
        return true;
    }
    firstTapAt_.reset();
    return false;
}
