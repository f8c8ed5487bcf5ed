#pragma once

#include "BrindleCore/InputTools/MacKeyCode.h"

#include <QString>
#include <cstdint>
#include <set>

// A key with the modifier bits that go with it: the trigger or the target of a key-mapping rule.
struct KeyMappingShortcut {
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;

    static constexpr std::uint64_t modifierMask = 0x1E0000; // Shift, Control, Option, Command
    static constexpr std::uint16_t functionKeyCode = MacKeyCode::function;
    // The ten modifier keys: right Command, Command, Shift, Caps Lock, Option, Control, right Shift,
    // right Option, right Control, fn.
    static const std::set<std::uint16_t> &modifierKeyCodes();

    // Keeps only the chord modifiers of `flags`. Decoding a stored rule builds the record directly
    // instead, so stored bits outside the mask survive (and make the shortcut invalid).
    static KeyMappingShortcut make(std::uint16_t keyCode, std::uint64_t flags);

    // Usable as a chord: fn only alone; no key past the Up arrow and no modifier key; no bit outside the mask.
    bool isValid() const;
    bool isFunctionKey() const { return keyCode == functionKeyCode; }
    // A chord, or one of the system actions (which need flags 0).
    bool isValidTarget() const;
    QString displayString() const;

    bool operator==(const KeyMappingShortcut &) const = default;
};
