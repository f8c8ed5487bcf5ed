/*
 * Validity and conflict tests for the two kinds of trigger, chord and modifier tap.
 */
#include "BrindleCore/InputTools/KeyMappingTrigger.h"

#include "BrindleCore/InputTools/ModifierTapGesture.h"

#include <algorithm>

bool KeyMappingTrigger::isValid() const {
    if (const ModifierTap *tap = asModifierTap()) {
        // Empty key sets and tap counts other than 1 or 2 are invalid, and every key must be in
        // the supported set.
        if (tap->keyCodes.empty() || (tap->tapCount != 1 && tap->tapCount != 2)) return false;
        return std::ranges::includes(ModifierTapGesture::supportedKeyCodes(), tap->keyCodes);
    }
    const KeyMappingShortcut *chord = asShortcut();
    return !chord->isFunctionKey() && chord->isValid();
}

bool KeyMappingTrigger::conflicts(const KeyMappingTrigger &other) const {
    if (const KeyMappingShortcut *chord = asShortcut()) {
        const KeyMappingShortcut *otherChord = other.asShortcut();
        return otherChord && *chord == *otherChord;
    }
    // For example, a double tap of {Command, right Command} conflicts with a single tap of
    // {Command}, because they share Command.
    const ModifierTap *otherTap = other.asModifierTap();
    if (!otherTap) return false;
    return std::ranges::any_of(asModifierTap()->keyCodes,
                               [&](std::uint16_t key) { return otherTap->keyCodes.contains(key); });
}
