#include "BrindleCore/InputTools/DoubleCommandTapShortcut.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"

DoubleCommandTapShortcut DoubleCommandTapShortcut::fromLegacySettings(const SettingsStore &settings) {
    const DoubleCommandTapShortcut fallback;
    DoubleCommandTapShortcut result;
    if (const auto keyCode = settings.integer(QStringLiteral("doubleCommandTapTargetKeyCode"));
        keyCode && *keyCode >= 0 && *keyCode <= 0xFFFF)
        result.keyCode = static_cast<std::uint16_t>(*keyCode);
    if (const auto flags = settings.integer(QStringLiteral("doubleCommandTapTargetFlags")); flags && *flags >= 0)
        result.flags = static_cast<std::uint64_t>(*flags);
    // A chord without a modifier was never meant: fall back as a pair, not one half.
    if (!KeyboardShortcut::isValid(result.keyCode, result.flags)) return fallback;
    return result;
}
