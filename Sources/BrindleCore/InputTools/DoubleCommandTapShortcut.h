#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"

#include <cstdint>

// The chord that the older double-Command tap sent: Control-Command-C unless a usable one is stored.
struct DoubleCommandTapShortcut {
    std::uint16_t keyCode = 8;
    std::uint64_t flags = 0x140000;

    // Reads "doubleCommandTapTargetKeyCode" and "doubleCommandTapTargetFlags". Never writes.
    static DoubleCommandTapShortcut fromLegacySettings(const SettingsStore &settings);

    bool operator==(const DoubleCommandTapShortcut &) const = default;
};
