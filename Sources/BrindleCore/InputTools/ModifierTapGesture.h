#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Settings/Setting.h"

#include <cstdint>
#include <optional>
#include <set>

// The modifier keys a tap can use, their flag bits, and the tap setting of older versions, which
// the key-mapping rules replaced and which is read once to migrate.
struct ModifierTapGesture {
    std::set<std::uint16_t> keyCodes;
    int tapCount = 2;

    static const std::set<std::uint16_t> &supportedKeyCodes(); // every modifier key but Caps Lock
    // Both Ctrl keys: a tap of Super opens the desktop's overview or launcher.
    static const std::set<std::uint16_t> &defaultKeyCodes();
    static bool isSupported(std::uint16_t keyCode);
    static std::optional<std::uint64_t> modifierFlag(std::uint16_t keyCode);

    // The legacy pair "modifierTapGestureKeyCodes" (a list of key codes, kept as decimal texts) and
    // "modifierTapGestureTapCount"; none when nothing of its type is stored.
    static Setting<std::optional<QStringList>> legacyKeyCodesSetting(SettingsStore &settings);
    static Setting<std::optional<qint64>> legacyTapCountSetting(SettingsStore &settings);
    // The legacy pair when both are usable; both Ctrl keys tapped twice otherwise. Never writes.
    static ModifierTapGesture fromLegacySettings(SettingsStore &settings);

    bool operator==(const ModifierTapGesture &) const = default;
};
