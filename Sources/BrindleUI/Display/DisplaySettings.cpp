/*
 * Builds each display setting as a typed Setting over one store, pairing a key and a fall-back
 * with a decoder and an encoder. Enumerations are stored as raw text, and switches are written as
 * booleans but read loosely. The screen id and name are normalised on both write and read, and
 * none is written by leaving the key out. The UUID check and the identity-mode migration are the
 * only logic outside the codecs.
 */
#include "BrindleUI/Display/DisplaySettings.h"

#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Display/DefaultsReading.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// A switch whose older forms were not always stored as a boolean.
Setting<bool>::Decode looseBoolean() {
    // This decoder never fails, so any stored value becomes a boolean by the loose rules instead
    // of falling back; the fall-back applies only when the key is absent.
    return [](const SettingsValue &stored) -> std::optional<bool> { return DefaultsReading::boolean(stored); };
}

Setting<std::optional<QString>>::Decode displayID() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<QString>> {
        const QString *text = std::get_if<QString>(&stored);
        // A value that is not text, or text that is no UUID, reads as none, which is the automatic
        // choice.
        return text ? DisplaySettings::canonicalDisplayID(*text) : std::nullopt;
    };
}

Setting<std::optional<QString>>::Encode displayIDOrNone() {
    return [](const std::optional<QString> &id) {
        const std::optional<QString> canonical = id ? DisplaySettings::canonicalDisplayID(*id) : std::nullopt;
        if (!canonical) return std::optional<SettingsValue>();
        // An empty optional means nothing is written for this value; a canonical id is stored as a
        // QString built in place.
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
        // A name that is not text or trims to nothing reads as none.
        return text ? trimmedName(*text) : std::nullopt;
    };
}

Setting<std::optional<QString>>::Encode displayNameOrNone() {
    return [](const std::optional<QString> &name) {
        const std::optional<QString> trimmed = name ? trimmedName(*name) : std::nullopt;
        // A name that trims to nothing is written as nothing, so no blank name is ever stored.
        if (!trimmed) return std::optional<SettingsValue>();
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QString>, *trimmed);
    };
}

} // namespace

std::optional<QString> DisplaySettings::canonicalDisplayID(const QString &text) {
    // The one UUID text form a screen id is read in (any case), as the screens themselves give it.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // The anchored pattern rejects braces, surrounding blanks or a short group before QUuid parses
    // the text.
    if (!form.match(text).hasMatch()) return std::nullopt;
    // QUuid prints lower-case hex, so toUpper gives one stored form whatever the input's case.
    return QUuid::fromString(text).toString(QUuid::WithoutBraces).toUpper();
}

void DisplaySettings::migrateIdentityMode() {
    // Any stored mode, even one that no longer decodes, stops the migration, so it never
    // overwrites a user's choice.
    if (identityMode.isStored()) return;
    // Only a real boolean says what the old label switch was; a number under the old key was
    // never written by the switch.
    const Setting<bool> showedLabel(identityMode.store(), showsCodexLabelKey, true, SettingCodecs::exactly<bool>(),
                                    SettingCodecs::asItself<bool>());
    // With the legacy key absent the fall-back true applies, so an untouched store ends up as
    // text.
    identityMode.keep(showedLabel.value() ? StatusIdentityMode::text : StatusIdentityMode::hidden);
}

// Each member pairs its key with a fall-back, a decoder and an encoder; the enumerations read
// unrecognised text as the fall-back.
DisplaySettings::DisplaySettings(SettingsStore &store)
    : panelDisplayMode(store, panelDisplayModeKey, PanelDisplayMode::menuBar,
                       SettingCodecs::fromRawText(&PanelDisplayModes::fromRawValue),
                       SettingCodecs::toRawText(&PanelDisplayModes::toRawValue)),
      batteryStyle(store, batteryStyleKey, BatteryStyles::defaultStyle,
                   SettingCodecs::fromRawText(&BatteryStyles::fromRawValue),
                   SettingCodecs::toRawText(&BatteryStyles::toRawValue)),
      identityMode(store, statusIdentityModeKey, StatusIdentityMode::text,
                   SettingCodecs::fromRawText(&StatusIdentityModes::fromRawValue),
                   SettingCodecs::toRawText(&StatusIdentityModes::toRawValue)),
      showsResetCountdown(store, showsResetCountdownInStatusBarKey, false, looseBoolean(),
                          SettingCodecs::asItself<bool>()),
      showsResetForecast(store, showsResetForecastKey, false, looseBoolean(), SettingCodecs::asItself<bool>()),
      islandDisplayID(store, islandDisplayIDKey, std::nullopt, displayID(), displayIDOrNone()),
      islandDisplayName(store, islandDisplayNameKey, std::nullopt, displayName(), displayNameOrNone()),
      quotaProvider(store, selectedQuotaProviderKey, QuotaProvider::codex,
                    SettingCodecs::fromRawText(&QuotaProviders::fromRawValue),
                    SettingCodecs::toRawText(&QuotaProviders::toRawValue)),
      islandDual(store, islandDualProvidersKey, false, looseBoolean(), SettingCodecs::asItself<bool>()),
      islandDualLeft(store, islandDualLeftProviderKey, QuotaProvider::codex,
                     SettingCodecs::fromRawText(&QuotaProviders::fromRawValue),
                     SettingCodecs::toRawText(&QuotaProviders::toRawValue)) {}
