#include "Platform/Input/KeyboardPipeline.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "Platform/Input/EvdevKeyTable.h"

#include <algorithm>

namespace {
bool isModifierMacKey(std::uint16_t mac) { return mac >= MacKeyCode::rightCommand && mac <= MacKeyCode::function; }

struct ChordModifier {
    std::uint64_t flag;
    std::uint16_t pressKey; // the key pressed when the chord needs it
    std::uint16_t keys[2];  // the keys that give it
};
constexpr ChordModifier chordModifiers[] = {
    {KeyboardShortcut::controlFlag, KEY_LEFTCTRL, {KEY_LEFTCTRL, KEY_RIGHTCTRL}},
    {KeyboardShortcut::optionFlag, KEY_LEFTALT, {KEY_LEFTALT, KEY_RIGHTALT}},
    {KeyboardShortcut::shiftFlag, KEY_LEFTSHIFT, {KEY_LEFTSHIFT, KEY_RIGHTSHIFT}},
    {KeyboardShortcut::commandFlag, KEY_LEFTMETA, {KEY_LEFTMETA, KEY_RIGHTMETA}},
};
} // namespace

KeyboardPipeline::KeyboardPipeline(KeyboardTapFilter::ActionRunner runAction) : filter_(std::move(runAction)) {}

void KeyboardPipeline::setRunning(bool running) {
    std::lock_guard lock(mutex_);
    running_ = running;
    pendingReleases_.push_back(filter_.setEnabled(running));
}

void KeyboardPipeline::setRules(QList<KeyMappingRule> rules) {
    std::lock_guard lock(mutex_);
    pendingReleases_.push_back(filter_.releaseHeldKeys());
    filter_.setRules(std::move(rules));
}

void KeyboardPipeline::setRecording(bool recording) {
    std::lock_guard lock(mutex_);
    pendingReleases_.push_back(filter_.setRecording(recording));
}

std::uint64_t KeyboardPipeline::flagsOf(const std::set<std::uint16_t> &heldEvdevKeys, bool capsLock) {
    std::uint64_t flags = capsLock ? TapKeyEvent::capsLockFlag : 0;
    for (const std::uint16_t key : heldEvdevKeys) {
        const auto mac = EvdevKeyTable::macKeyCode(key);
        if (!mac || *mac == MacKeyCode::capsLock) continue;
        if (const auto flag = ModifierTapGesture::modifierFlag(*mac)) flags |= *flag;
    }
    return flags;
}

void KeyboardPipeline::trackEmitted(const input_event &event) {
    if (event.type != EV_KEY || event.value == 2) return;
    const auto mac = EvdevKeyTable::macKeyCode(event.code);
    if (!mac || !isModifierMacKey(*mac)) return;
    if (event.value == 0)
        emittedHeld_.erase(event.code);
    else
        emittedHeld_.insert(event.code);
}

void KeyboardPipeline::send(std::uint16_t key, int value, std::vector<input_event> &to) {
    const input_event e = InputEvents::make(EV_KEY, key, value);
    trackEmitted(e);
    InputEvents::appendFrame(to, {e});
}

std::set<std::uint16_t> KeyboardPipeline::modifiersFor(std::uint64_t flags) const {
    std::set<std::uint16_t> wanted;
    for (const ChordModifier &modifier : chordModifiers) {
        if (!(flags & modifier.flag)) continue;
        // Keep the key the device already holds for it, else take the one held on the keyboard.
        bool found = false;
        for (const std::uint16_t key : modifier.keys)
            if (emittedHeld_.contains(key)) {
                wanted.insert(key);
                found = true;
            }
        for (const std::uint16_t key : modifier.keys)
            if (!found && physicalHeld_.contains(key)) {
                wanted.insert(key);
                found = true;
            }
        if (!found) wanted.insert(modifier.pressKey);
    }
    return wanted;
}

std::set<std::uint16_t> KeyboardPipeline::physicalModifiers() const {
    std::set<std::uint16_t> held;
    for (const ChordModifier &modifier : chordModifiers)
        for (const std::uint16_t key : modifier.keys)
            if (physicalHeld_.contains(key)) held.insert(key);
    return held;
}

void KeyboardPipeline::holdModifiers(const std::set<std::uint16_t> &wanted, std::vector<input_event> &to) {
    for (const ChordModifier &modifier : chordModifiers)
        for (const std::uint16_t key : modifier.keys)
            if (wanted.contains(key) && !emittedHeld_.contains(key)) send(key, 1, to);
    for (const ChordModifier &modifier : chordModifiers)
        for (const std::uint16_t key : modifier.keys)
            if (!wanted.contains(key) && emittedHeld_.contains(key)) send(key, 0, to);
}

void KeyboardPipeline::rest(std::vector<input_event> &to) {
    holdModifiers(mappedHeld_.empty() ? physicalModifiers() : modifiersFor(mappedHeld_.back().second), to);
}

void KeyboardPipeline::encode(const TapKeyEvent &event, std::vector<input_event> &to) {
    const auto code = EvdevKeyTable::evdevCode(event.keyCode);
    if (!code) return;
    if (event.type == TapKeyEvent::Type::flagsChanged) {
        const auto flag = ModifierTapGesture::modifierFlag(event.keyCode);
        send(*code, flag && (event.flags & *flag) ? 1 : 0, to);
        return;
    }
    // The device holds the chord's modifiers while the key is down; its up carries them too.
    holdModifiers(modifiersFor(event.flags), to);
    const auto held =
        std::find_if(mappedHeld_.begin(), mappedHeld_.end(), [&](const auto &entry) { return entry.first == *code; });
    if (event.type == TapKeyEvent::Type::keyUp) {
        send(*code, 0, to);
        if (held != mappedHeld_.end()) mappedHeld_.erase(held);
        rest(to);
        return;
    }
    send(*code, event.isRepeat ? 2 : 1, to);
    if (held == mappedHeld_.end()) mappedHeld_.emplace_back(*code, event.flags);
}

void KeyboardPipeline::emitHeldReleases(const QList<TapKeyEvent> &ups, double now, std::vector<InputEmission> &out) {
    if (ups.isEmpty()) return;
    InputEmission emission{now, {}};
    for (const TapKeyEvent &up : ups)
        encode(up, emission.events);
    out.push_back(std::move(emission));
}

void KeyboardPipeline::flushPending(double now, std::vector<InputEmission> &out) {
    for (const auto &ups : pendingReleases_)
        emitHeldReleases(ups, now, out);
    pendingReleases_.clear();
}

std::optional<double> KeyboardPipeline::deadline() const {
    std::lock_guard lock(mutex_);
    if (pendingReleases_.empty()) return std::nullopt;
    return 0.0; // at once
}

void KeyboardPipeline::tick(double now, std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(now, out);
}

void KeyboardPipeline::releaseHeld(std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(0, out);
    emitHeldReleases(filter_.releaseHeldKeys(), 0, out);
    physicalHeld_.clear();
    mappedHeld_.clear();
    InputEmission emission{0, {}};
    rest(emission.events);
    if (!emission.events.empty()) out.push_back(std::move(emission));
}

void KeyboardPipeline::handleFrame(const std::vector<input_event> &frame, double now, std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    flushPending(now, out);

    InputEmission emission{now, {}};
    std::vector<input_event> passing; // the untouched events of the frame, kept together
    const auto flushPassing = [&] {
        InputEvents::appendFrame(emission.events, passing);
        passing.clear();
    };
    for (const input_event &event : frame) {
        if (event.type == EV_LED && event.code == LED_CAPSL) capsLock_ = event.value != 0;
        const auto mac = event.type == EV_KEY ? EvdevKeyTable::macKeyCode(event.code) : std::nullopt;
        if (!mac) {
            passing.push_back(event);
            continue;
        }
        TapKeyEvent tapEvent;
        tapEvent.keyCode = *mac;
        const bool isChordModifier =
            isModifierMacKey(*mac) && *mac != MacKeyCode::capsLock && *mac != MacKeyCode::function;
        if (isModifierMacKey(*mac)) {
            if (event.value == 2) { // modifiers do not repeat for the tap
                if (!isChordModifier || mappedHeld_.empty()) passing.push_back(event);
                continue;
            }
            if (*mac == MacKeyCode::capsLock) {
                if (event.value == 1) capsLock_ = !capsLock_;
            } else if (event.value == 1) {
                physicalHeld_.insert(event.code);
            } else {
                physicalHeld_.erase(event.code);
            }
            tapEvent.type = TapKeyEvent::Type::flagsChanged;
            // Caps Lock's own event says whether it is now locked, as its flag bit does.
            tapEvent.flags = flagsOf(physicalHeld_, capsLock_);
        } else {
            tapEvent.type = event.value == 0 ? TapKeyEvent::Type::keyUp : TapKeyEvent::Type::keyDown;
            tapEvent.isRepeat = event.value == 2;
            tapEvent.flags = flagsOf(physicalHeld_, capsLock_);
        }
        const KeyboardTapFilter::Output result = filter_.handle(tapEvent, now);
        if (result.passOn && *result.passOn == tapEvent) {
            if (mappedHeld_.empty()) {
                trackEmitted(event);
                passing.push_back(event);
            } else if (isChordModifier) {
                // The held mapped key keeps its target's modifiers; its up brings these back.
                flushPassing();
            } else {
                flushPassing();
                holdModifiers(physicalModifiers(), emission.events);
                trackEmitted(event);
                InputEvents::appendFrame(emission.events, {event});
                rest(emission.events);
            }
        } else if (result.passOn) {
            flushPassing();
            encode(*result.passOn, emission.events);
        }
        if (!result.injected.isEmpty()) {
            flushPassing();
            for (const TapKeyEvent &injected : result.injected)
                encode(injected, emission.events);
        }
    }
    // A frame of nothing but its timestamp-like extras (scan codes of a swallowed key) is dropped.
    const bool onlyExtras =
        std::all_of(passing.begin(), passing.end(), [](const input_event &e) { return e.type == EV_MSC; });
    if (!onlyExtras) flushPassing();
    if (!emission.events.empty()) out.push_back(std::move(emission));
}
