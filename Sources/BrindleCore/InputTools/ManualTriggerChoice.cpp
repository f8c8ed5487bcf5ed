/*
 * Converts between a stored trigger and the indices and ticks that the manual trigger sheet edits:
 * from() reads a trigger into them, and trigger() builds one back. Both directions index into
 * three static lists built once on first use. A choice's indices therefore only mean something
 * while those lists keep their order.
 */
#include "BrindleCore/InputTools/ManualTriggerChoice.h"

#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"

const QList<std::uint16_t> &ManualTriggerChoice::keyboardCodes() {
    static const QList<std::uint16_t> codes = [] {
        QList<std::uint16_t> list;
        // The scan stops at 126 (upArrow). Modifier keys are skipped, except Fn, which stays
        // selectable as a chord key.
        for (std::uint16_t code = 0; code <= 126; ++code) {
            if (code != KeyMappingShortcut::functionKeyCode && KeyMappingShortcut::modifierKeyCodes().contains(code))
                continue;
            // A code whose display string falls back to "Key " and its number has no name, and is
            // left out.
            if (KeyboardShortcut::displayString(code, 0).startsWith(QLatin1String("Key "))) continue;
            list << code;
        }
        return list;
    }();
    return codes;
}

const QList<std::uint16_t> &ManualTriggerChoice::gestureKeys() {
    // These literals are MacKeyCode::command, rightCommand, option, rightOption, shift,
    // rightShift, control, rightControl and function, in that order; gestureKeyIndex depends on
    // it.
    static const QList<std::uint16_t> keys{55, 54, 58, 61, 56, 60, 59, 62, 63};
    return keys;
}

const std::array<std::uint64_t, 4> &ManualTriggerChoice::modifierFlags() {
    static const std::array<std::uint64_t, 4> flags{KeyboardShortcut::controlFlag, KeyboardShortcut::optionFlag,
                                                    KeyboardShortcut::shiftFlag, KeyboardShortcut::commandFlag};
    return flags;
}

ManualTriggerChoice ManualTriggerChoice::from(const std::optional<KeyMappingTrigger> &trigger) {
    ManualTriggerChoice choice;
    if (!trigger) return choice;
    if (const KeyMappingShortcut *chord = trigger->asShortcut()) {
        // A key missing from keyboardCodes gives indexOf -1, clamped here to the first key.
        choice.keyIndex = std::max<qsizetype>(0, keyboardCodes().indexOf(chord->keyCode));
        for (size_t i = 0; i < modifierFlags().size(); ++i)
            choice.modifiers[i] = (chord->flags & modifierFlags()[i]) != 0;
    } else if (const KeyMappingTrigger::ModifierTap *tap = trigger->asModifierTap()) {
        // Any tap count other than 2 opens as a single tap.
        choice.type = tap->tapCount == 2 ? 2 : 1;
        for (qsizetype i = 0; i < gestureKeys().size(); ++i) {
            // A tap on several keys shows only the first one in gestureKeys order. For example,
            // the default {59, 62} opens on left Ctrl, at index 6.
            if (tap->keyCodes.contains(gestureKeys()[i])) {
                choice.gestureKeyIndex = int(i);
                break;
            }
        }
    }
    return choice;
}

std::uint16_t ManualTriggerChoice::keyCode() const {
    const QList<std::uint16_t> &codes = keyboardCodes();
    // A keyIndex out of range falls back to the first code instead of failing.
    return codes.value(keyIndex, codes.first());
}

bool ManualTriggerChoice::showsModifiers() const {
    return type == 0 && keyCode() != KeyMappingShortcut::functionKeyCode;
}

KeyMappingTrigger ManualTriggerChoice::trigger() const {
    if (type >= 1)
        return KeyMappingTrigger::modifierTap({gestureKeys().value(gestureKeyIndex, gestureKeys().first())}, type);
    const std::uint16_t code = keyCode();
    if (code == KeyMappingShortcut::functionKeyCode)
        return KeyMappingTrigger::modifierTap({KeyMappingShortcut::functionKeyCode}, 1);
    std::uint64_t flags = 0;
    for (size_t i = 0; i < modifierFlags().size(); ++i)
        if (modifiers[i]) flags |= modifierFlags()[i];
    return KeyMappingTrigger::shortcut(KeyMappingShortcut{code, flags});
}
