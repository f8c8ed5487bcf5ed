/*
 * Records one shortcut from raw key events. handle() routes each event by the recording side and
 * the current state into one of three outcomes: a chord taken on its own key-up, an Fn press and
 * release on the target side, or a lone modifier tap on the trigger side. side_ says whether
 * anything is being recorded, candidate_ holds the waiting chord, and pressedModifiers_, tapKey_,
 * tapCount_ and the timer track a tap in progress. Every result goes through finish(), which makes
 * the recorder idle before ended_ runs, so the callback sees a stopped recorder and may call
 * start() again.
 */
#include "BrindleCore/InputTools/ShortcutRecorder.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"

namespace {
// Only the flag bits inside this mask are kept; every other bit is dropped from each event before
// any comparison.
constexpr std::uint64_t deviceIndependentMask = 0xFFFF0000;
} // namespace

ShortcutRecorder::ShortcutRecorder(Scheduler &scheduler, std::function<void(std::optional<Recorded>)> ended)
    : scheduler_(scheduler), ended_(std::move(ended)) {
    // The timer calls back into this object and is owned by tapTimer_, so it goes away with the
    // recorder.
    tapTimer_ = scheduler_.makeTimer([this] { confirmSingleTap(); });
}

ShortcutRecorder::~ShortcutRecorder() = default;

void ShortcutRecorder::start(Side side) {
    // Clears any earlier recording without calling ended_, so switching sides never reports a
    // result.
    stop();
    side_ = side;
}

void ShortcutRecorder::stop() {
    side_.reset();
    cancelTap();
    pressedModifiers_.clear();
    candidate_.reset();
}

bool ShortcutRecorder::isTapPending() const { return tapTimer_->isActive(); }

void ShortcutRecorder::cancelTap() {
    tapTimer_->stop();
    tapKey_.reset();
    tapCount_ = 0;
}

bool ShortcutRecorder::handle(const TapKeyEvent &event) {
    if (!side_) return false;
    const std::uint64_t flags = event.flags & deviceIndependentMask;
    using Type = TapKeyEvent::Type;

    // Checked first, so Escape can never be recorded as a chord or a tap, on either side.
    if (event.type == Type::keyDown && event.keyCode == escapeKeyCode) {
        stop();
        if (ended_) ended_(std::nullopt);
        return true;
    }

    if (*side_ == Side::target && event.type == Type::flagsChanged &&
        event.keyCode == KeyMappingShortcut::functionKeyCode) {
        if (flags & TapKeyEvent::functionFlag) {
            pressedModifiers_.insert(KeyMappingShortcut::functionKeyCode);
        } else if (pressedModifiers_.erase(KeyMappingShortcut::functionKeyCode) > 0) {
            // Released before any other key came up: Fn itself is what the user meant.
            finish({Side::target, std::nullopt, KeyMappingShortcut{KeyMappingShortcut::functionKeyCode, 0}});
        }
        return true;
    }

    if (event.type == Type::keyDown) {
        // Only the first key down of a chord counts: repeats, and further keys pressed while a
        // candidate waits, are swallowed and change nothing.
        if (event.isRepeat || candidate_) return true;
        // Any ordinary key press drops a pending modifier tap.
        cancelTap();
        const KeyMappingShortcut chord = KeyMappingShortcut::make(event.keyCode, flags);
        // An invalid chord leaves no candidate, but its key is still swallowed.
        if (chord.isValid()) candidate_ = chord;
        return true;
    }

    if (candidate_) {
        if (event.type == Type::keyUp && event.keyCode == candidate_->keyCode) {
            const KeyMappingShortcut chord = *candidate_;
            if (*side_ == Side::trigger)
                finish({Side::trigger, KeyMappingTrigger::shortcut(chord), std::nullopt});
            else
                finish({Side::target, std::nullopt, chord});
            return true;
        }
        // While a chord waits, other key-ups are swallowed and modifier changes are handed on.
        return event.type == Type::keyUp;
    }

    if (*side_ == Side::trigger && event.type == Type::flagsChanged && ModifierTapGesture::isSupported(event.keyCode)) {
        const std::optional<std::uint64_t> ownFlag = ModifierTapGesture::modifierFlag(event.keyCode);
        // An unsupported modifier is handed on without touching the tap state.
        if (!ownFlag) return false;
        const bool released = pressedModifiers_.contains(event.keyCode);
        if (released)
            pressedModifiers_.erase(event.keyCode);
        else
            pressedModifiers_.insert(event.keyCode);

        // For example, tapping Shift while Command is held sets a foreign flag and cancels the
        // tap.
        const bool foreignFlag = (flags & KeyboardShortcut::chordMask & ~*ownFlag) != 0;
        if (pressedModifiers_.size() > 1 || foreignFlag) {
            cancelTap();
        } else if (released) {
            // A release of a different modifier starts a fresh count for that key, so one tap each
            // of two keys never adds up to a double.
            if (tapKey_ != event.keyCode) {
                tapKey_ = event.keyCode;
                tapCount_ = 0;
            }
            ++tapCount_;
            // This is the second release of the same key, so the double tap is finished at once
            // without waiting for the timer.
            if (tapCount_ >= 2) {
                finish({Side::trigger, KeyMappingTrigger::modifierTap({event.keyCode}, 2), std::nullopt});
            } else {
                // Example: Shift goes down, so it is inserted with no release; Shift goes up, so
                // the count is 1 and the timer starts. If nothing follows for 0.3 s,
                // confirmSingleTap records a single tap.
                tapTimer_->start(singleTapSeconds);
            }
        }
        // Modifier events are handed on even when they make up the tap.
        return false;
    }
    return false;
}

void ShortcutRecorder::confirmSingleTap() {
    // A second press within the pause turns the tap into a double, however long it is held.
    if (!side_ || !tapKey_ || !pressedModifiers_.empty()) return;
    finish({Side::trigger, KeyMappingTrigger::modifierTap({*tapKey_}, 1), std::nullopt});
}

void ShortcutRecorder::finish(Recorded recorded) {
    // stop() runs first, so an ended_ that starts a new recording is not undone afterwards.
    stop();
    if (ended_) ended_(std::move(recorded));
}
