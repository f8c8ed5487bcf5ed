#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/Settings/Setting.h"

#include <cstdint>

// The chord that the older double-Command tap sent, unless a usable one is stored: Ctrl+Alt+C, which
// no desktop binds (Ctrl+Super+C would be the desktop's, Ctrl+C every terminal's). Codex's own
// shortcut is set to it.
struct DoubleCommandTapShortcut {
    std::uint16_t keyCode = MacKeyCode::c;
    std::uint64_t flags = 0xC0000; // Ctrl and Alt

    // The legacy "doubleCommandTapTargetKeyCode" and "doubleCommandTapTargetFlags"; none when no
    // number is stored.
    static Setting<std::optional<qint64>> legacyKeyCodeSetting(SettingsStore &settings);
    static Setting<std::optional<qint64>> legacyFlagsSetting(SettingsStore &settings);
    // Reads both. Never writes.
    static DoubleCommandTapShortcut fromLegacySettings(SettingsStore &settings);

    bool operator==(const DoubleCommandTapShortcut &) const = default;
};
