/*
 * Decides whether a key code and flags form a usable chord or target. make masks the flags down to
 * the chord modifiers. isValid rejects fn with any flags, keys past the Up arrow, modifier keys
 * and stray bits; isValidTarget also accepts system actions.
 */
#include "BrindleCore/InputTools/KeyMappingShortcut.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

// Built on the first call and shared by all later calls.
const std::set<std::uint16_t> &KeyMappingShortcut::modifierKeyCodes() {
    static const std::set<std::uint16_t> codes{
        MacKeyCode::rightCommand, MacKeyCode::command, MacKeyCode::shift,      MacKeyCode::capsLock,
        MacKeyCode::option,       MacKeyCode::control, MacKeyCode::rightShift, MacKeyCode::rightOption,
        MacKeyCode::rightControl, MacKeyCode::function};
    return codes;
}

KeyMappingShortcut KeyMappingShortcut::make(std::uint16_t keyCode, std::uint64_t flags) {
    return KeyMappingShortcut{keyCode, flags & modifierMask};
}

// fn is checked before the modifier-key test, which would otherwise reject it, so fn is valid
// exactly when its flags are 0.
bool KeyMappingShortcut::isValid() const {
    if (keyCode == functionKeyCode) return flags == 0;
    if (keyCode > MacKeyCode::upArrow) return false;
    if (modifierKeyCodes().contains(keyCode)) return false;
    return (flags & ~modifierMask) == 0;
}

bool KeyMappingShortcut::isValidTarget() const {
    return isValid() || SystemGestureAction::action(keyCode, flags).has_value();
}

QString KeyMappingShortcut::displayString() const { return KeyboardShortcut::displayString(keyCode, flags); }
