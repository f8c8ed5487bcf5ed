#include "BrindleUI/Display/DisplaySettings.h"

#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Display/DefaultsReading.h"
#include "BrindleUI/Display/DisplayPreferences.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

namespace {

// A switch whose older forms were not always stored as a boolean.
Setting<bool>::Decode looseBoolean() {
    return [](const SettingsValue &stored) -> std::optional<bool> { return DefaultsReading::boolean(stored); };
}

Setting<std::optional<QString>>::Decode displayID() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<QString>> {
        const QString *text = std::get_if<QString>(&stored);
        return text ? DisplayPreferences::canonicalDisplayID(*text) : std::nullopt;
    };
}

Setting<std::optional<QString>>::Encode displayIDOrNone() {
    return [](const std::optional<QString> &id) {
        const std::optional<QString> canonical = id ? DisplayPreferences::canonicalDisplayID(*id) : std::nullopt;
        if (!canonical) return std::optional<SettingsValue>();
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QString>, *canonical);
    };
}

std::optional<QString> trimmedName(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

Setting<std::optional<QString>>::Decode displayName() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<QString>> {
        const QString *text = std::get_if<QString>(&stored);
        return text ? trimmedName(*text) : std::nullopt;
    };
}

Setting<std::optional<QString>>::Encode displayNameOrNone() {
    return [](const std::optional<QString> &name) {
        const std::optional<QString> trimmed = name ? trimmedName(*name) : std::nullopt;
        if (!trimmed) return std::optional<SettingsValue>();
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QString>, *trimmed);
    };
}

} // namespace

DisplaySettings::DisplaySettings(SettingsStore &store)
    : panelDisplayMode(store, DisplayPreferences::panelDisplayModeKey, PanelDisplayMode::menuBar,
                       SettingCodecs::fromRawText(&PanelDisplayModes::fromRawValue),
                       SettingCodecs::toRawText(&PanelDisplayModes::toRawValue)),
      batteryStyle(store, DisplayPreferences::batteryStyleKey, BatteryStyles::defaultStyle,
                   SettingCodecs::fromRawText(&BatteryStyles::fromRawValue),
                   SettingCodecs::toRawText(&BatteryStyles::toRawValue)),
      identityMode(store, DisplayPreferences::statusIdentityModeKey, StatusIdentityMode::text,
                   SettingCodecs::fromRawText(&StatusIdentityModes::fromRawValue),
                   SettingCodecs::toRawText(&StatusIdentityModes::toRawValue)),
      showsResetCountdown(store, DisplayPreferences::showsResetCountdownInStatusBarKey, false, looseBoolean(),
                          SettingCodecs::asItself<bool>()),
      showsResetForecast(store, DisplayPreferences::showsResetForecastKey, false, looseBoolean(),
                         SettingCodecs::asItself<bool>()),
      islandDisplayID(store, DisplayPreferences::islandDisplayIDKey, std::nullopt, displayID(), displayIDOrNone()),
      islandDisplayName(store, DisplayPreferences::islandDisplayNameKey, std::nullopt, displayName(),
                        displayNameOrNone()),
      quotaProvider(store, StatusPanelModel::selectedQuotaProviderKey, QuotaProvider::codex,
                    SettingCodecs::fromRawText(&QuotaProviders::fromRawValue),
                    SettingCodecs::toRawText(&QuotaProviders::toRawValue)),
      islandDual(store, StatusPanelModel::islandDualProvidersKey, false, looseBoolean(),
                 SettingCodecs::asItself<bool>()),
      islandDualLeft(store, StatusPanelModel::islandDualLeftProviderKey, QuotaProvider::codex,
                     SettingCodecs::fromRawText(&QuotaProviders::fromRawValue),
                     SettingCodecs::toRawText(&QuotaProviders::toRawValue)) {}
