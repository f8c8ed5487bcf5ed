/*
 * Reads the double-Command tap chord from two legacy settings. Each setting is built over the
 * store when asked for. `fromLegacySettings` keeps each stored number only when it is in range and
 * returns the default pair whenever the chord it ends up with is not valid.
 */
#include "BrindleCore/InputTools/DoubleCommandTapShortcut.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/Settings/SettingCodecs.h"

Setting<std::optional<qint64>> DoubleCommandTapShortcut::legacyKeyCodeSetting(SettingsStore &settings) {
    return Setting<std::optional<qint64>>(settings, QStringLiteral("doubleCommandTapTargetKeyCode"), std::nullopt,
                                          SettingCodecs::optionalExactly<qint64>(),
                                          SettingCodecs::optionalAsItself<qint64>());
}

Setting<std::optional<qint64>> DoubleCommandTapShortcut::legacyFlagsSetting(SettingsStore &settings) {
    return Setting<std::optional<qint64>>(settings, QStringLiteral("doubleCommandTapTargetFlags"), std::nullopt,
                                          SettingCodecs::optionalExactly<qint64>(),
                                          SettingCodecs::optionalAsItself<qint64>());
}

DoubleCommandTapShortcut DoubleCommandTapShortcut::fromLegacySettings(SettingsStore &settings) {
    const DoubleCommandTapShortcut fallback;
    DoubleCommandTapShortcut result;
    // The key code must fit 16 bits: an absent or out-of-range value, such as 70000, leaves the
    // default key.
    if (const auto keyCode = legacyKeyCodeSetting(settings).value(); keyCode && *keyCode >= 0 && *keyCode <= 0xFFFF)
        result.keyCode = static_cast<std::uint16_t>(*keyCode);
    // Negative flags are ignored and the default flags stay.
    if (const auto flags = legacyFlagsSetting(settings).value(); flags && *flags >= 0)
        result.flags = static_cast<std::uint64_t>(*flags);
    // A chord without a modifier was never meant: fall back as a pair, not one half.
    if (!KeyboardShortcut::isValid(result.keyCode, result.flags)) return fallback;
    return result;
}
