/*
 * Keeps the gesture switch and the excluded applications in the settings store, the list as a
 * compact JSON array of objects with `bundleIdentifier` and `name`. load reads both and decides
 * the switch on a first run, save writes both after setting aside an unreadable stored list, and
 * exclude, removeExclusion and allows edit or query the list in memory.
 */
#include "BrindleCore/InputTools/MouseGesturePreferences.h"

#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"
#include "BrindleCore/Settings/SettingCodecs.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
// Any element that is not an object with two string members rejects the whole list, never part of
// it; an empty array is a valid empty list. Ids are taken as stored, without trimming.
std::optional<QList<MouseGestureExcludedApplication>> decodeExclusions(const QByteArray &data) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<MouseGestureExcludedApplication> list;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("bundleIdentifier"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!value.isObject() || !id.isString() || !name.isString()) return std::nullopt;
        list.append(MouseGestureExcludedApplication{id.toString(), name.toString()});
    }
    return list;
}

QByteArray encodeExclusions(const QList<MouseGestureExcludedApplication> &list) {
    QJsonArray array;
    for (const auto &application : list)
        array.append(QJsonObject{{QStringLiteral("bundleIdentifier"), application.bundleIdentifier},
                                 {QStringLiteral("name"), application.name}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
} // namespace

// Built on the first call and shared by every caller after it.
const QList<MouseGestureExcludedApplication> &MouseGesturePreferences::defaultExclusions() {
    static const QList<MouseGestureExcludedApplication> defaults{
        {QStringLiteral("org.blender.Blender"), QStringLiteral("Blender")},
    };
    return defaults;
}

Setting<std::optional<bool>> MouseGesturePreferences::enabledSetting(SettingsStore &settings) {
    return Setting<std::optional<bool>>(settings, QString::fromLatin1(enabledDefaultsKey), std::nullopt,
                                        SettingCodecs::optionalExactly<bool>(),
                                        SettingCodecs::optionalAsItself<bool>());
}

Setting<QList<MouseGestureExcludedApplication>> MouseGesturePreferences::exclusionsSetting(SettingsStore &settings) {
    return Setting<QList<MouseGestureExcludedApplication>>(
        settings, QString::fromLatin1(exclusionsDefaultsKey), defaultExclusions(),
        [](const SettingsValue &stored) -> std::optional<QList<MouseGestureExcludedApplication>> {
            // Stored values that are not bytes, or bytes that are not such an array, decode as
            // none.
            const QByteArray *data = std::get_if<QByteArray>(&stored);
            return data ? decodeExclusions(*data) : std::nullopt;
        },
        [](const QList<MouseGestureExcludedApplication> &list) {
            // Builds the optional holding the QByteArray alternative of the settings value in
            // place.
            return std::optional<SettingsValue>(std::in_place, std::in_place_type<QByteArray>, encodeExclusions(list));
        });
}

MouseGesturePreferences MouseGesturePreferences::load(SettingsStore &settings) {
    Setting<std::optional<bool>> enabled = enabledSetting(settings);
    MouseGesturePreferences preferences;
    // With no switch stored, the answer is whether rules are stored: stored rules give on, none
    // give off.
    preferences.isEnabled = enabled.value().value_or(MouseGestureRuleDefaults::rulesSetting(settings).isStored());
    if (!enabled.isStored()) enabled.keep(preferences.isEnabled);
    preferences.excludedApplications = exclusionsSetting(settings).value();
    return preferences;
}

bool MouseGesturePreferences::save(SettingsStore &settings) const {
    Setting<QList<MouseGestureExcludedApplication>> exclusions = exclusionsSetting(settings);
    // The predicate reports whether the stored value is readable, using the same test the decoder
    // applies.
    UnreadableSettingBackup::setAsideIfUnreadable(settings, exclusions.key(), [](const SettingsValue &value) {
        const QByteArray *data = std::get_if<QByteArray>(&value);
        return data && decodeExclusions(*data).has_value();
    });
    // The exclusions are written only if the switch was written, since && stops at the first
    // refusal.
    return enabledSetting(settings).set(isEnabled) && exclusions.set(excludedApplications);
}

void MouseGesturePreferences::exclude(const MouseGestureExcludedApplication &application) {
    if (application.bundleIdentifier.isEmpty()) return;
    // Removes every entry of the same application under any id: excluding "blender" also removes
    // an "org.blender.Blender" entry, since that id ends in the plain one.
    excludedApplications.removeIf(
        [&](const MouseGestureExcludedApplication &entry) { return entry.covers(application.bundleIdentifier); });
    excludedApplications.append(application);
    // The C locale compares code points and ignores numeric mode; file browsers there sort as English.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries with equal names keep their order; numeric mode puts "App 2" before "App
    // 10".
    std::ranges::stable_sort(excludedApplications,
                             [&](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
}

void MouseGesturePreferences::removeExclusion(const QString &bundleIdentifier) {
    // Matches the id exactly, ignoring case, not through covers: removing "blender" leaves an
    // "org.blender.Blender" entry in place.
    excludedApplications.removeIf([&](const MouseGestureExcludedApplication &entry) {
        return entry.bundleIdentifier.compare(bundleIdentifier, Qt::CaseInsensitive) == 0;
    });
}

bool MouseGesturePreferences::allows(const std::optional<QString> &bundleIdentifier) const {
    // Off means nothing is allowed, not even an unknown application.
    if (!isEnabled) return false;
    if (!bundleIdentifier) return true;
    return std::ranges::none_of(excludedApplications, [&](const MouseGestureExcludedApplication &entry) {
        return entry.covers(*bundleIdentifier);
    });
}
