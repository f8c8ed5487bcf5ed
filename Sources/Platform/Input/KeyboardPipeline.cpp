/*
 * Turns each frame read from a grabbed keyboard into emissions for the router's device.
 * handleFrame walks the events; handleKey and handleModifier track each keyboard's pressed keys
 * and Caps Lock, ask the filter what to do, and then passKey, sendMapped or sendInjected write the
 * result through a Writer. sent_ mirrors the chord modifiers down on the router's device and held_
 * the keys down on it, newest last. rest and holdModifiers move the device's modifiers to what the
 * newest held key wants, guarding lone releases. The frame, tick and release entry points first
 * flush the releases that the main-thread setters queued, under mutex_.
 */
#include "Platform/Input/KeyboardPipeline.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "Platform/Input/EvdevKeyTable.h"

#include <algorithm>

namespace {
// Every Mac code in the closed range from rightCommand to function counts as a modifier, so
// handleKey sends these to handleModifier.
bool isModifierMacKey(std::uint16_t mac) { return mac >= MacKeyCode::rightCommand && mac <= MacKeyCode::function; }

// One side-agnostic modifier of the flag word: `flag` is its bit, `keys` are its left and right
// evdev keys, and `pressKey` is used when neither side is already down anywhere.
struct ChordModifier {
    std::uint64_t flag;
    std::uint16_t pressKey; // the key pressed when the chord needs it
    std::uint16_t keys[2];  // the keys that give it
};
// The order of this table sets the order in which holdModifiers presses and releases the
// modifiers: Control, Alt, Shift, Meta, with left before right.
constexpr ChordModifier chordModifiers[] = {
    {KeyboardShortcut::controlFlag, KEY_LEFTCTRL, {KEY_LEFTCTRL, KEY_RIGHTCTRL}},
    {KeyboardShortcut::optionFlag, KEY_LEFTALT, {KEY_LEFTALT, KEY_RIGHTALT}},
    {KeyboardShortcut::shiftFlag, KEY_LEFTSHIFT, {KEY_LEFTSHIFT, KEY_RIGHTSHIFT}},
    {KeyboardShortcut::commandFlag, KEY_LEFTMETA, {KEY_LEFTMETA, KEY_RIGHTMETA}},
};

// Moves the accumulated events out as one emission stamped `at`. An empty vector yields no
// emission at all.
void emit(double at, std::vector<input_event> &events, std::vector<InputEmission> &out) {
    if (events.empty()) return;
    InputEmission emission;
    emission.at = at;
    emission.events = std::move(events);
    out.push_back(std::move(emission));
}
} // namespace

// Writes the read events kept untouched as one frame, ahead of anything synthesized after them,
// and clears them so they are not written twice.
void KeyboardPipeline::Writer::flush() {
    InputEvents::appendFrame(events, passing);
    passing.clear();
}

KeyboardPipeline::KeyboardPipeline(KeyboardTapFilter::ActionRunner runAction) : filter_(std::move(runAction)) {}

// setEnabled's key-ups are queued rather than written here, because this runs on the main thread;
// deadline then reports them as due, and the router thread writes them. running_ is atomic, so
// wantsGrab can read it without the lock.
void KeyboardPipeline::setRunning(bool running) {
    std::lock_guard lock(mutex_);
    running_ = running;
    pendingReleases_.push_back(filter_.setEnabled(running));
}

void KeyboardPipeline::setRules(QList<KeyMappingRule> rules) {
    std::lock_guard lock(mutex_);
    // Held keys go up before the rules change, so a key mapped by the old rules is not left down.
    pendingReleases_.push_back(filter_.releaseHeldKeys());
    filter_.setRules(std::move(rules));
}

void KeyboardPipeline::setRecording(bool recording) {
    std::lock_guard lock(mutex_);
    pendingReleases_.push_back(filter_.setRecording(recording));
}

// The Caps Lock bit comes only from `capsLock`; a held Caps Lock key is skipped. Keys with no Mac
// code or no modifier flag add nothing, so with `capsLock` true and nothing held the word is just
// capsLockFlag.
std::uint64_t KeyboardPipeline::flagsOf(const std::set<std::uint16_t> &heldEvdevKeys, bool capsLock) {
    std::uint64_t flags = capsLock ? TapKeyEvent::capsLockFlag : 0;
    for (const std::uint16_t key : heldEvdevKeys) {
        const auto mac = EvdevKeyTable::macKeyCode(key);
        if (!mac || *mac == MacKeyCode::capsLock) continue;
        if (const auto flag = ModifierTapGesture::modifierFlag(*mac)) flags |= *flag;
    }
    return flags;
}

// Repeats and non-key events change nothing. A chord modifier's down is recorded once, because
// try_emplace keeps the first entry's own and keyBetween. Its up forgets it. The down of any other
// key marks every recorded modifier as having a key after it, so its later release needs no guard.
void KeyboardPipeline::noteSent(const input_event &event, bool own) {
    if (event.type != EV_KEY || event.value == 2) return;
    if (InputEvents::isChordModifier(event.code)) {
        if (event.value == 0)
            sent_.erase(event.code);
        else
            sent_.try_emplace(event.code, SentModifier{own, false});
        return;
    }
    if (event.value == 1)
        for (auto &entry : sent_)
            entry.second.keyBetween = true;
}

// Flushes the pending read events first, so the synthesized key lands after them in order. It goes
// out as a frame of its own and is marked as not the user's own press.
void KeyboardPipeline::send(std::uint16_t key, int value, Writer &w) {
    w.flush();
    const input_event e = InputEvents::make(EV_KEY, key, value);
    noteSent(e, false);
    InputEvents::appendFrame(w.events, {e});
}

// The guard's down and up count as a key after every modifier now down.
void KeyboardPipeline::guard(Writer &w) {
    w.flush();
    InputEvents::appendGuard(w.events);
    for (auto &entry : sent_)
        entry.second.keyBetween = true;
}

// The union over all keyboards, so a key held on two keyboards appears once.
std::set<std::uint16_t> KeyboardPipeline::physicalKeys() const {
    std::set<std::uint16_t> keys;
    for (const auto &entry : pressed_)
        keys.insert(entry.second.begin(), entry.second.end());
    return keys;
}

bool KeyboardPipeline::heldOnAKeyboard(std::uint16_t key) const {
    return std::any_of(pressed_.begin(), pressed_.end(), [&](const auto &entry) { return entry.second.contains(key); });
}

std::set<std::uint16_t> KeyboardPipeline::physicalModifiers() const {
    std::set<std::uint16_t> held;
    for (const std::uint16_t key : physicalKeys())
        if (InputEvents::isChordModifier(key)) held.insert(key);
    return held;
}

std::set<std::uint16_t> KeyboardPipeline::sentModifiers() const {
    std::set<std::uint16_t> held;
    for (const auto &entry : sent_)
        held.insert(entry.first);
    return held;
}

// For each flag bit, keeps every side the device already holds; if it holds neither, takes the
// first side held on a keyboard; otherwise takes pressKey. For example, with Shift wanted and
// KEY_RIGHTSHIFT already down on the device, Right Shift is kept; with Shift held nowhere,
// KEY_LEFTSHIFT is chosen.
std::set<std::uint16_t> KeyboardPipeline::modifiersFor(std::uint64_t flags) const {
    const std::set<std::uint16_t> physical = physicalModifiers();
    std::set<std::uint16_t> wanted;
    for (const ChordModifier &modifier : chordModifiers) {
        if (!(flags & modifier.flag)) continue;
        // Keep the key the device already holds for it, else take the one held on a keyboard.
        bool found = false;
        for (const std::uint16_t key : modifier.keys)
            if (sent_.contains(key)) {
                wanted.insert(key);
                found = true;
            }
        for (const std::uint16_t key : modifier.keys)
            if (!found && physical.contains(key)) {
                wanted.insert(key);
                found = true;
            }
        if (!found) wanted.insert(modifier.pressKey);
    }
    return wanted;
}

// Presses go out first, then the guard, then releases. A modifier about to go up that saw no key
// since its down gets the guard. Pressing other chord modifiers does not set keyBetween, so for
// example Meta down alone with wanted {Left Ctrl} gives Ctrl down, guard down and up, then Meta
// up.
void KeyboardPipeline::holdModifiers(const std::set<std::uint16_t> &wanted, Writer &w) {
    for (const ChordModifier &modifier : chordModifiers)
        for (const std::uint16_t key : modifier.keys)
            if (wanted.contains(key) && !sent_.contains(key)) send(key, 1, w);
    const bool lone = std::any_of(sent_.begin(), sent_.end(), [&](const auto &entry) {
        return !wanted.contains(entry.first) && !entry.second.keyBetween;
    });
    if (lone) guard(w);
    for (const ChordModifier &modifier : chordModifiers)
        for (const std::uint16_t key : modifier.keys)
            if (!wanted.contains(key) && sent_.contains(key)) send(key, 0, w);
}

// With no held key, or with a passed key newest, the device mirrors the keyboards' modifiers;
// otherwise it takes the newest mapped key's target flags.
void KeyboardPipeline::rest(Writer &w) {
    holdModifiers(followsKeyboards() ? physicalModifiers() : modifiersFor(held_.back().flags), w);
}

std::vector<KeyboardPipeline::HeldKey>::iterator KeyboardPipeline::findHeld(std::uint64_t device,
                                                                            std::uint16_t physical) {
    return std::find_if(held_.begin(), held_.end(),
                        [&](const HeldKey &key) { return key.device == device && key.physical == physical; });
}

// Tells whether some held key keeps `key` down, so a shared target is lifted only by the last up
// that needs it.
bool KeyboardPipeline::anyHeldSends(std::uint16_t key) const {
    return std::any_of(held_.begin(), held_.end(), [&](const HeldKey &held) { return held.sent == key; });
}

void KeyboardPipeline::passModifierRelease(const input_event &event, bool firedTap, Writer &w) {
    const auto it = sent_.find(event.code);
    if (it == sent_.end()) return; // not down on the device: nothing to let up
    // The user's own tap goes as it is, unless it fired a rule: the desktop must not act on it
    // as well. A press the device made itself gets a key after it.
    if (!it->second.keyBetween && (!it->second.own || firedTap)) guard(w);
    // The release drops the modifier from sent_, so a later holdModifiers will not lift it again.
    noteSent(event, true);
    w.passing.push_back(event);
}

// A down is recorded once per device and key. Before the down, the device's modifiers are set to
// the physical ones; send flushes first, so those changes are written ahead of earlier passing
// events but before the key itself. On the up, the key leaves held_ and rest restores what the
// newest remaining key wants, written after the up because send flushes it first.
void KeyboardPipeline::passKey(std::uint64_t device, const input_event &event, Writer &w) {
    const auto held = findHeld(device, event.code);
    if (event.value == 1) {
        if (held == held_.end()) held_.push_back({device, event.code, event.code, false, 0});
        // A key that passes gets the modifiers held on the keyboards, and keeps them while held.
        if (sentModifiers() != physicalModifiers()) holdModifiers(physicalModifiers(), w);
    }
    noteSent(event, true);
    w.passing.push_back(event);
    if (event.value == 0 && held != held_.end()) {
        held_.erase(held);
        rest(w);
    }
}

void KeyboardPipeline::sendMapped(std::uint64_t device, std::uint16_t physical, const TapKeyEvent &target, Writer &w) {
    const auto code = EvdevKeyTable::evdevCode(target.keyCode);
    // A target with no evdev code, or a flagsChanged target, is dropped with nothing written.
    if (!code || target.type == TapKeyEvent::Type::flagsChanged) return; // fn is never sent
    const auto held = findHeld(device, physical);
    if (target.type == TapKeyEvent::Type::keyUp) {
        if (held != held_.end()) held_.erase(held);
        // Another held key sending the same key keeps it down until its own up.
        if (!anyHeldSends(*code)) send(*code, 0, w);
        rest(w);
        return;
    }
    // A second down of a physical key that is already held is sent as a repeat, not as a new
    // press.
    if (target.isRepeat || held != held_.end()) {
        send(*code, 2, w);
        return;
    }
    // The key is down already for another held key: this press is a press of its own.
    if (anyHeldSends(*code)) send(*code, 0, w);
    // The target's modifiers go down before the key itself, so the desktop sees the chord already
    // complete when the key is pressed.
    held_.push_back({device, physical, *code, true, target.flags});
    holdModifiers(modifiersFor(target.flags), w);
    send(*code, 1, w);
}

// Every down gets its own target modifiers just before it. Any type other than keyUp is written as
// a press. Afterwards rest hands the modifiers back to the held keys. An empty list writes
// nothing, not even a rest.
void KeyboardPipeline::sendInjected(const QList<TapKeyEvent> &injected, Writer &w) {
    if (injected.isEmpty()) return;
    for (const TapKeyEvent &event : injected) {
        const auto code = EvdevKeyTable::evdevCode(event.keyCode);
        if (!code || event.type == TapKeyEvent::Type::flagsChanged) continue;
        if (event.type == TapKeyEvent::Type::keyDown) holdModifiers(modifiersFor(event.flags), w);
        send(*code, event.type == TapKeyEvent::Type::keyUp ? 0 : 1, w);
    }
    rest(w);
}

void KeyboardPipeline::handleModifier(std::uint64_t device, const input_event &event, std::uint16_t mac, double now,
                                      Writer &w) {
    const bool chordModifier = InputEvents::isChordModifier(event.code);
    // Chord modifiers' repeats pass only when the device mirrors the keyboards and holds that
    // modifier. Other modifiers' repeats always pass.
    if (event.value == 2) { // modifiers do not repeat for the tap
        if (!chordModifier || (followsKeyboards() && sent_.contains(event.code))) w.passing.push_back(event);
        return;
    }
    std::set<std::uint16_t> &pressed = pressed_[device];
    if (mac == MacKeyCode::capsLock) {
        // Caps Lock toggles on each press and is never put in pressed_; a Caps Lock light event in
        // handleFrame overrides this state.
        if (event.value == 1) capsLock_ = !capsLock_;
    } else if (event.value == 1) {
        pressed.insert(event.code);
    } else {
        pressed.erase(event.code);
    }
    // Caps Lock's own event says whether it is now locked, as its flag bit does.
    const TapKeyEvent tapEvent{TapKeyEvent::Type::flagsChanged, mac, flagsOf(physicalKeys(), capsLock_), false};
    const KeyboardTapFilter::Output result = filter_.handle(tapEvent, now);
    if (!chordModifier) {
        noteSent(event, true);
        w.passing.push_back(event);
    } else if (followsKeyboards()) {
        // The device holds a modifier while any keyboard does.
        // A press that fired a double tap, or that the pause after a fire swallowed, is no tap of
        // the user's own: its release is guarded.
        if (event.value == 1 && !sent_.contains(event.code)) {
            noteSent(event, !result.tapFired && !result.pressInPause);
            w.passing.push_back(event);
        } else if (event.value == 0 && !heldOnAKeyboard(event.code)) {
            passModifierRelease(event, result.tapFired, w);
        }
    } // else the held mapped key keeps its target's modifiers; its up brings these back
    sendInjected(result.injected, w);
}

void KeyboardPipeline::handleKey(std::uint64_t device, const input_event &event, std::uint16_t mac, double now,
                                 Writer &w) {
    if (isModifierMacKey(mac)) {
        handleModifier(device, event, mac, now, w);
        return;
    }
    // Plain keys are tracked too, so a release can be replayed for them by releaseDevice; flagsOf
    // ignores them.
    if (event.value == 1) pressed_[device].insert(event.code);
    if (event.value == 0) pressed_[device].erase(event.code);
    TapKeyEvent tapEvent;
    tapEvent.keyCode = mac;
    tapEvent.type = event.value == 0 ? TapKeyEvent::Type::keyUp : TapKeyEvent::Type::keyDown;
    tapEvent.isRepeat = event.value == 2;
    tapEvent.flags = flagsOf(physicalKeys(), capsLock_);
    const KeyboardTapFilter::Output result = filter_.handle(tapEvent, now);
    // If the filter hands back the event unchanged, the key passes untouched. A different event
    // means a mapping. No passOn means the key is swallowed.
    if (result.passOn && *result.passOn == tapEvent)
        passKey(device, event, w);
    else if (result.passOn)
        sendMapped(device, event.code, *result.passOn, w);
    sendInjected(result.injected, w);
}

// Each keyUp drops every mapped held key sending that code and writes its up unconditionally. rest
// then sets the modifiers for what is still held, all as one emission at `now`.
void KeyboardPipeline::emitHeldReleases(const QList<TapKeyEvent> &ups, double now, std::vector<InputEmission> &out) {
    if (ups.isEmpty()) return;
    Writer w;
    for (const TapKeyEvent &up : ups) {
        const auto code = EvdevKeyTable::evdevCode(up.keyCode);
        if (!code || up.type != TapKeyEvent::Type::keyUp) continue;
        std::erase_if(held_, [&](const HeldKey &held) { return held.mapped && held.sent == *code; });
        send(*code, 0, w);
    }
    rest(w);
    emit(now, w.events, out);
}

// The caller holds mutex_; the queue is emptied so each batch goes out only once.
void KeyboardPipeline::flushPending(double now, std::vector<InputEmission> &out) {
    for (const auto &ups : pendingReleases_)
        emitHeldReleases(ups, now, out);
    pendingReleases_.clear();
}

std::optional<double> KeyboardPipeline::deadline() const {
    std::lock_guard lock(mutex_);
    if (pendingReleases_.empty()) return std::nullopt;
    // Zero is a deadline already past, so the router calls tick on its next turn.
    return 0.0; // at once
}

void KeyboardPipeline::tick(double now, std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(now, out);
}

void KeyboardPipeline::releaseDevice(std::uint64_t device, std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(0, out);
    // Its keys go up as if let go, but no tap may fire on them.
    filter_.forgetTaps();
    Writer w;
    std::vector<std::uint16_t> keys;
    for (const HeldKey &held : held_)
        if (held.device == device) keys.push_back(held.physical);
    // Erasing pressed_ first stops this device's modifiers from being counted while its keys' ups
    // are replayed. The ups replay through handleKey so the filter and held_ are updated as for a
    // real release.
    pressed_.erase(device); // its modifiers are no longer wanted once its keys are up
    for (const std::uint16_t key : keys)
        if (const auto mac = EvdevKeyTable::macKeyCode(key))
            handleKey(device, InputEvents::make(EV_KEY, key, 0), *mac, 0, w);
    std::erase_if(held_, [&](const HeldKey &held) { return held.device == device; });
    // handleKey's pressed_[device] created the entry again, so it is erased a second time.
    pressed_.erase(device);
    rest(w);
    // The replayed passing ups are still in the writer and must be flushed before emitting.
    w.flush();
    emit(0, w.events, out);
}

// After the filter's held keys go up and every keyboard's state is cleared, rest finds no physical
// modifiers, so every modifier on the device goes up, guarded if it stood alone.
void KeyboardPipeline::releaseHeld(std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(0, out);
    emitHeldReleases(filter_.releaseHeldKeys(), 0, out);
    pressed_.clear();
    held_.clear();
    Writer w;
    rest(w);
    emit(0, w.events, out);
}

// These are the keys the device holds: its chord modifiers plus each held key's sent code.
std::set<std::uint16_t> KeyboardPipeline::keysKeptDown() const {
    std::lock_guard lock(mutex_);
    std::set<std::uint16_t> keys = sentModifiers();
    for (const HeldKey &held : held_)
        keys.insert(held.sent);
    return keys;
}

// Only sent_ forgets the lifted keys. A later rest, for example in chordEnded, then presses again
// whatever is still wanted.
void KeyboardPipeline::keysLifted(const std::set<std::uint16_t> &keys) {
    std::lock_guard lock(mutex_);
    for (const std::uint16_t key : keys)
        sent_.erase(key);
}

void KeyboardPipeline::chordEnded(std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    Writer w;
    rest(w);
    emit(0, w.events, out);
}

void KeyboardPipeline::handleFrame(std::uint64_t device, const std::vector<input_event> &frame, double now,
                                   std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(now, out);

    Writer w;
    for (const input_event &event : frame) {
        // The Caps Lock light, when reported, overrides the state toggled by presses.
        if (event.type == EV_LED && event.code == LED_CAPSL) capsLock_ = event.value != 0;
        const auto mac = event.type == EV_KEY ? EvdevKeyTable::macKeyCode(event.code) : std::nullopt;
        if (mac) {
            handleKey(device, event, *mac, now, w);
        } else {
            // Non-key events and keys with no Mac code pass untouched, and a down of one still
            // counts as a key between.
            noteSent(event, true); // keys the table does not know pass as they are
            w.passing.push_back(event);
        }
    }
    // A frame of nothing but its timestamp-like extras (scan codes of a swallowed key) is dropped.
    const bool onlyExtras =
        std::all_of(w.passing.begin(), w.passing.end(), [](const input_event &e) { return e.type == EV_MSC; });
    if (!onlyExtras) w.flush();
    emit(now, w.events, out);
}
