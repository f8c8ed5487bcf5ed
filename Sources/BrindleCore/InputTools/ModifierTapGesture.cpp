/*
 * Defines which modifier keys a tap gesture accepts, maps modifier keys to their flag bits, and
 * reads the old single-gesture settings for migration. KeyboardTapFilter uses modifierFlag both to
 * track presses and to tell whether other modifiers are held. fromLegacySettings reads the two
 * legacy values and, if anything about them is unusable, returns the default gesture whole rather
 * than half-using a bad stored value.
 */
#include "BrindleCore/InputTools/ModifierTapGesture.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/Settings/SettingCodecs.h"

#include <algorithm>

const std::set<std::uint16_t> &ModifierTapGesture::supportedKeyCodes() {
    static const std::set<std::uint16_t> codes{
        MacKeyCode::rightCommand, MacKeyCode::command,      MacKeyCode::shift,
        MacKeyCode::option,       MacKeyCode::control,      MacKeyCode::rightShift,
        MacKeyCode::rightOption,  MacKeyCode::rightControl, MacKeyCode::function};
    return codes;
}

const std::set<std::uint16_t> &ModifierTapGesture::defaultKeyCodes() {
    static const std::set<std::uint16_t> codes{MacKeyCode::control, MacKeyCode::rightControl};
    return codes;
}

bool ModifierTapGesture::isSupported(std::uint16_t keyCode) { return supportedKeyCodes().contains(keyCode); }

// Left and right keys return the same bit. Caps Lock has a flag here although it is not a
// supported tap key, and any non-modifier key gives none.
std::optional<std::uint64_t> ModifierTapGesture::modifierFlag(std::uint16_t keyCode) {
    switch (keyCode) {
    case MacKeyCode::rightCommand:
    case MacKeyCode::command:
        return KeyboardShortcut::commandFlag;
    case MacKeyCode::shift:
    case MacKeyCode::rightShift:
        return KeyboardShortcut::shiftFlag;
    case MacKeyCode::capsLock:
        return 0x10000; // Caps Lock
    case MacKeyCode::option:
    case MacKeyCode::rightOption:
        return KeyboardShortcut::optionFlag;
    case MacKeyCode::control:
    case MacKeyCode::rightControl:
        return KeyboardShortcut::controlFlag;
    case MacKeyCode::function:
        return 0x800000; // fn
    default:
        return std::nullopt;
    }
}

Setting<std::optional<QStringList>> ModifierTapGesture::legacyKeyCodesSetting(SettingsStore &settings) {
    return Setting<std::optional<QStringList>>(settings, QStringLiteral("modifierTapGestureKeyCodes"), std::nullopt,
                                               SettingCodecs::optionalExactly<QStringList>(),
                                               SettingCodecs::optionalAsItself<QStringList>());
}

Setting<std::optional<qint64>> ModifierTapGesture::legacyTapCountSetting(SettingsStore &settings) {
    return Setting<std::optional<qint64>>(settings, QStringLiteral("modifierTapGestureTapCount"), std::nullopt,
                                          SettingCodecs::optionalExactly<qint64>(),
                                          SettingCodecs::optionalAsItself<qint64>());
}

ModifierTapGesture ModifierTapGesture::fromLegacySettings(SettingsStore &settings) {
    // Both Ctrl keys, tapped twice.
    const ModifierTapGesture fallback{defaultKeyCodes(), 2};
    const auto stored = legacyKeyCodesSetting(settings).value();
    if (!stored) return fallback;
    int integersRead = 0;
    std::set<std::uint16_t> keys;
    bool outOfRange = false;
    for (const QString &element : *stored) {
        bool ok = false;
        const qint64 value = element.toLongLong(&ok);
        // Entries that are not integers are skipped and do not by themselves make the setting
        // unusable.
        if (!ok) continue;
        ++integersRead;
        if (value < 0 || value > 0xFFFF)
            outOfRange = true;
        else
            keys.insert(static_cast<std::uint16_t>(value));
    }
    const auto tapCount = legacyTapCountSetting(settings).value();
    // The size check rejects duplicates: ["59", "59"] reads two integers but yields one key, so it
    // falls back. includes rejects any unsupported key, such as ["57"] for Caps Lock. The tap
    // count must be stored and be 1 or 2.
    const bool usable = integersRead > 0 && !outOfRange && static_cast<int>(keys.size()) == integersRead &&
                        std::ranges::includes(supportedKeyCodes(), keys) && tapCount &&
                        (*tapCount == 1 || *tapCount == 2);
    if (!usable) return fallback;
    return ModifierTapGesture{keys, static_cast<int>(*tapCount)};
}
