#pragma once

#include "BrindleCore/InputTools/KeyMappingShortcut.h"

#include <cstdint>
#include <set>
#include <variant>

// What fires a key-mapping rule: a key chord, or one or two quick taps of a modifier key.
struct KeyMappingTrigger {
    struct ModifierTap {
        std::set<std::uint16_t> keyCodes;
        qint64 tapCount = 0;
        bool operator==(const ModifierTap &) const = default;
    };

    std::variant<KeyMappingShortcut, ModifierTap> value;

    static KeyMappingTrigger shortcut(KeyMappingShortcut shortcut) { return {shortcut}; }
    static KeyMappingTrigger modifierTap(std::set<std::uint16_t> keyCodes, qint64 tapCount) {
        return {ModifierTap{std::move(keyCodes), tapCount}};
    }

    const KeyMappingShortcut *asShortcut() const { return std::get_if<KeyMappingShortcut>(&value); }
    const ModifierTap *asModifierTap() const { return std::get_if<ModifierTap>(&value); }

    // A tap: a non-empty subset of the supported keys, once or twice. A chord: not fn alone, and a
    // valid shortcut.
    bool isValid() const;
    // Equal chords conflict; taps conflict when they share a key, whatever their counts; a chord
    // never conflicts with a tap.
    bool conflicts(const KeyMappingTrigger &other) const;

    bool operator==(const KeyMappingTrigger &) const = default;
};
