/*
 * Implements the preference accessors as direct reads and writes on the settings store. Each
 * accessor falls back, or removes the key, when a value is absent or unusable. Enumerated settings
 * go through their raw-value tables. The two JSON records go through readRecord and writeRecord,
 * which decode on read and refuse to store a document that would not decode back. Screen ids and
 * names are normalised on both write and read, so a value put in the store by other means is
 * checked too. The identity-mode getter is the one read that also writes.
 */
#include "BrindleUI/Display/DisplayPreferences.h"

#include "BrindleUI/Display/DefaultsReading.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// The one UUID text form a screen id is read in (any case), as the screens themselves give it.
std::optional<QString> canonicalUuid(const QString &text) {
    // Compiled once and shared by every call; the anchors make the whole text match, so braces,
    // spaces or a missing group fail.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    // QUuid prints lower-case hex, so toUpper gives the one stored form whatever case came in.
    return QUuid::fromString(text).toString(QUuid::WithoutBraces).toUpper();
}

template <typename Record> std::optional<Record> readRecord(const SettingsStore &store, const QString &key) {
    const std::optional<QByteArray> data = store.data(key);
    if (!data) return std::nullopt;
    // A stored document that does not decode reads as none here, but the key is left in the store.
    return Record::decode(*data);
}

// A document that would not read back (a date that is not a finite number, say) is never stored.
template <typename Record>
void writeRecord(SettingsStore &store, const QString &key, const std::optional<Record> &record) {
    // An absent record gives empty data, which takes the same path as a failed round trip and
    // removes the key.
    const QByteArray data = record ? record->encode() : QByteArray();
    // Decoding the freshly encoded data checks the round trip before anything reaches the store.
    if (data.isEmpty() || !Record::decode(data)) {
        store.removeValue(key);
        return;
    }
    store.setValue(key, data);
}

std::optional<QString> trimmedName(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

} // namespace

PanelDisplayMode DisplayPreferences::panelDisplayMode() const {
    // An absent or non-text value compares unequal, so it reads as the menu-bar panel.
    return defaults_->string(panelDisplayModeKey) == u"island" ? PanelDisplayMode::island : PanelDisplayMode::menuBar;
}

void DisplayPreferences::setPanelDisplayMode(PanelDisplayMode mode) {
    defaults_->setValue(panelDisplayModeKey, PanelDisplayModes::toRawValue(mode));
}

BatteryStyle DisplayPreferences::batteryStyle() const {
    const std::optional<QString> stored = defaults_->string(batteryStyleKey);
    if (!stored) return BatteryStyles::defaultStyle;
    // A known key holding an unrecognised text, such as "Native", falls back to the default style.
    return BatteryStyles::fromRawValue(*stored).value_or(BatteryStyles::defaultStyle);
}

void DisplayPreferences::setBatteryStyle(BatteryStyle style) {
    defaults_->setValue(batteryStyleKey, BatteryStyles::toRawValue(style));
}

StatusIdentityMode DisplayPreferences::identityMode() const {
    // A key that is present but not text reads as text, and no migration runs.
    if (defaults_->contains(statusIdentityModeKey)) {
        const std::optional<QString> stored = defaults_->string(statusIdentityModeKey);
        if (!stored) return StatusIdentityMode::text;
        return StatusIdentityModes::fromRawValue(*stored).value_or(StatusIdentityMode::text);
    }
    // Only a real boolean says what the old label switch was; a number under the old key was
    // never written by the switch.
    const std::optional<bool> showedLabel = defaults_->boolean(showsCodexLabelKey);
    // An absent or non-boolean legacy value counts as shown, giving text; only a stored false
    // gives hidden.
    const StatusIdentityMode mode = showedLabel.value_or(true) ? StatusIdentityMode::text : StatusIdentityMode::hidden;
    // Writing the result makes the key present, so later reads take the branch above and the
    // migration runs once.
    defaults_->setValue(statusIdentityModeKey, StatusIdentityModes::toRawValue(mode));
    return mode;
}

void DisplayPreferences::setIdentityMode(StatusIdentityMode mode) {
    defaults_->setValue(statusIdentityModeKey, StatusIdentityModes::toRawValue(mode));
}

bool DisplayPreferences::showsResetForecast() const {
    return DefaultsReading::boolean(*defaults_, showsResetForecastKey);
}

void DisplayPreferences::setShowsResetForecast(bool shows) { defaults_->setValue(showsResetForecastKey, shows); }

bool DisplayPreferences::showsResetCountdownInStatusBar() const {
    return DefaultsReading::boolean(*defaults_, showsResetCountdownInStatusBarKey);
}

void DisplayPreferences::setShowsResetCountdownInStatusBar(bool shows) {
    defaults_->setValue(showsResetCountdownInStatusBarKey, shows);
}

bool DisplayPreferences::hasShownAutoRefreshNotice() const {
    return DefaultsReading::boolean(*defaults_, hasShownAutoRefreshNoticeKey);
}

void DisplayPreferences::setHasShownAutoRefreshNotice(bool shown) {
    defaults_->setValue(hasShownAutoRefreshNoticeKey, shown);
}

std::optional<Date> DisplayPreferences::lastUpdateCheckSuccess() const {
    return defaults_->date(lastUpdateCheckSuccessKey);
}

void DisplayPreferences::setLastUpdateCheckSuccess(std::optional<Date> date) {
    // Clearing removes the key, so the getter reads none.
    if (date) {
        defaults_->setValue(lastUpdateCheckSuccessKey, *date);
    } else {
        defaults_->removeValue(lastUpdateCheckSuccessKey);
    }
}

std::optional<Date> DisplayPreferences::lastUpdateCheckFailure() const {
    return defaults_->date(lastUpdateCheckFailureKey);
}

void DisplayPreferences::setLastUpdateCheckFailure(std::optional<Date> date) {
    if (date) {
        defaults_->setValue(lastUpdateCheckFailureKey, *date);
    } else {
        defaults_->removeValue(lastUpdateCheckFailureKey);
    }
}

std::optional<QString> DisplayPreferences::lastPromptedVersion() const {
    const std::optional<QString> stored = defaults_->string(lastPromptedVersionKey);
    // An empty string read back is treated as no version, even though the setter stores it.
    if (!stored || stored->isEmpty()) return std::nullopt;
    return stored;
}

void DisplayPreferences::setLastPromptedVersion(const std::optional<QString> &version) {
    if (version) {
        defaults_->setValue(lastPromptedVersionKey, *version);
    } else {
        defaults_->removeValue(lastPromptedVersionKey);
    }
}

std::optional<QuotaResetNotificationState> DisplayPreferences::quotaResetNotificationState() const {
    return readRecord<QuotaResetNotificationState>(*defaults_, quotaResetNotificationStateKey);
}

void DisplayPreferences::setQuotaResetNotificationState(const std::optional<QuotaResetNotificationState> &state) {
    writeRecord(*defaults_, quotaResetNotificationStateKey, state);
}

std::optional<CodexResetCache> DisplayPreferences::resetCalendarCache() const {
    return readRecord<CodexResetCache>(*defaults_, resetCalendarCacheKey);
}

void DisplayPreferences::setResetCalendarCache(const std::optional<CodexResetCache> &cache) {
    writeRecord(*defaults_, resetCalendarCacheKey, cache);
}

// Uses the same check as the stored island id, so callers can test a screen id before setting it.
std::optional<QString> DisplayPreferences::canonicalDisplayID(const QString &text) { return canonicalUuid(text); }

std::optional<QString> DisplayPreferences::islandDisplayID() const {
    const std::optional<QString> stored = defaults_->string(islandDisplayIDKey);
    if (!stored) return std::nullopt;
    // A stored text that is no UUID reads as none but stays in the store until the next write.
    return canonicalUuid(*stored);
}

void DisplayPreferences::setIslandDisplayID(const std::optional<QString> &id) {
    // A text that is no UUID is handled like none and removes the key, so only canonical ids are
    // ever written.
    const std::optional<QString> canonical = id ? canonicalUuid(*id) : std::nullopt;
    if (canonical) {
        defaults_->setValue(islandDisplayIDKey, *canonical);
    } else {
        defaults_->removeValue(islandDisplayIDKey);
    }
}

std::optional<QString> DisplayPreferences::islandDisplayName() const {
    const std::optional<QString> stored = defaults_->string(islandDisplayNameKey);
    if (!stored) return std::nullopt;
    // A stored name that trims to nothing reads as none.
    return trimmedName(*stored);
}

void DisplayPreferences::setIslandDisplayName(const std::optional<QString> &name) {
    // For example, "  Studio Display\n" is stored as "Studio Display", and "   " removes the key.
    const std::optional<QString> trimmed = name ? trimmedName(*name) : std::nullopt;
    if (trimmed) {
        defaults_->setValue(islandDisplayNameKey, *trimmed);
    } else {
        defaults_->removeValue(islandDisplayNameKey);
    }
}
