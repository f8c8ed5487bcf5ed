#include "Platform/Input/KeyboardPipeline.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "Platform/Input/EvdevKeyTable.h"

#include <algorithm>

namespace {
bool isModifierMacKey(std::uint16_t mac) { return mac >= 54 && mac <= 63; }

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
        if (!mac || *mac == 57) continue;
        if (const auto flag = ModifierTapGesture::modifierFlag(*mac)) flags |= *flag;
    }
    return flags;
}

void KeyboardPipeline::trackEmitted(const input_event &event) {
    if (event.type != EV_KEY) return;
    const auto mac = EvdevKeyTable::macKeyCode(event.code);
    if (!mac || !isModifierMacKey(*mac)) return;
    if (event.value == 0)
        emittedHeld_.erase(event.code);
    else
        emittedHeld_.insert(event.code);
}

void KeyboardPipeline::encode(const TapKeyEvent &event, std::vector<input_event> &to) {
    const auto code = EvdevKeyTable::evdevCode(event.keyCode);
    if (!code) return;
    const auto send = [&](std::uint16_t key, int value) {
        const input_event e = InputEvents::make(EV_KEY, key, value);
        trackEmitted(e);
        InputEvents::appendFrame(to, {e});
    };
    if (event.type == TapKeyEvent::Type::flagsChanged) {
        const auto flag = ModifierTapGesture::modifierFlag(event.keyCode);
        send(*code, flag && (event.flags & *flag) ? 1 : 0);
        return;
    }
    // Bring the device's modifiers to the chord's, send the key, then put them back.
    std::vector<std::pair<std::uint16_t, int>> undo;
    for (const ChordModifier &modifier : chordModifiers) {
        const bool wanted = event.flags & modifier.flag;
        bool held = false;
        for (const std::uint16_t key : modifier.keys)
            held = held || emittedHeld_.contains(key);
        if (wanted && !held) {
            send(modifier.pressKey, 1);
            undo.emplace_back(modifier.pressKey, 0);
        } else if (!wanted && held) {
            for (const std::uint16_t key : modifier.keys)
                if (emittedHeld_.contains(key)) {
                    send(key, 0);
                    undo.emplace_back(key, 1);
                }
        }
    }
    send(*code, event.type == TapKeyEvent::Type::keyUp ? 0 : event.isRepeat ? 2 : 1);
    for (auto it = undo.crbegin(); it != undo.crend(); ++it)
        send(it->first, it->second);
}

void KeyboardPipeline::emitHeldReleases(const QList<TapKeyEvent> &ups, double now, std::vector<InputEmission> &out) {
    if (ups.isEmpty()) return;
    InputEmission emission{now, {}};
    for (const TapKeyEvent &up : ups)
        encode(up, emission.events);
    out.push_back(std::move(emission));
}

void KeyboardPipeline::releaseHeld(std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    for (const auto &ups : pendingReleases_)
        emitHeldReleases(ups, 0, out);
    pendingReleases_.clear();
    emitHeldReleases(filter_.releaseHeldKeys(), 0, out);
}

void KeyboardPipeline::handleFrame(const std::vector<input_event> &frame, double now, std::vector<InputEmission> &out) {
    std::lock_guard lock(mutex_);
    for (const auto &ups : pendingReleases_)
        emitHeldReleases(ups, now, out);
    pendingReleases_.clear();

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
        if (isModifierMacKey(*mac)) {
            if (event.value == 2) { // modifiers do not repeat for the tap
                passing.push_back(event);
                continue;
            }
            if (*mac == 57) {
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
            trackEmitted(event);
            passing.push_back(event);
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
