#pragma once

#include "BrindleCore/Settings/Setting.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <memory>

// The common ways a typed setting is kept: a value stored with its own type, and an enumeration
// stored as its raw text. A value of another type reads as the setting's default.
namespace SettingCodecs {

// The stored value when it holds exactly a `T`.
template <typename T> typename Setting<T>::Decode exactly() {
    return [](const SettingsValue &stored) -> std::optional<T> {
        if (const T *value = std::get_if<T>(&stored)) return *value;
        return std::nullopt;
    };
}

template <typename T> typename Setting<T>::Encode asItself() {
    return [](const T &value) { return std::optional<SettingsValue>(std::in_place, std::in_place_type<T>, value); };
}

// An enumeration kept as its raw text; an unknown text reads as the default.
template <typename T> typename Setting<T>::Decode fromRawText(std::optional<T> (*fromRawValue)(const QString &)) {
    return [fromRawValue](const SettingsValue &stored) -> std::optional<T> {
        if (const QString *text = std::get_if<QString>(&stored)) return fromRawValue(*text);
        return std::nullopt;
    };
}

template <typename T> typename Setting<T>::Encode toRawText(QString (*toRawValue)(T)) {
    return [toRawValue](const T &value) {
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QString>, toRawValue(value));
    };
}

// A value that may be none, kept with its own type; none is kept by leaving the key out, and a
// value of another type reads as none.
template <typename T> typename Setting<std::optional<T>>::Decode optionalExactly() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<T>> {
        if (const T *value = std::get_if<T>(&stored)) return std::optional<T>(*value);
        return std::nullopt;
    };
}

template <typename T> typename Setting<std::optional<T>>::Encode optionalAsItself() {
    return [](const std::optional<T> &value) -> std::optional<SettingsValue> {
        if (!value) return std::nullopt;
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<T>, *value);
    };
}

// A text that may be none, stored as given; an empty or mistyped value reads as none.
inline Setting<std::optional<QString>>::Decode nonEmptyText() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<QString>> {
        const QString *text = std::get_if<QString>(&stored);
        if (!text || text->isEmpty()) return std::nullopt;
        return std::optional<QString>(*text);
    };
}

// A record kept as data holding its JSON document. A document that does not decode reads as none
// and stays until the next write; none, or a record whose document would not read back, is kept
// by leaving the key out.
template <typename Record> typename Setting<std::optional<Record>>::Decode recordDocument() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<Record>> {
        const QByteArray *data = std::get_if<QByteArray>(&stored);
        if (!data) return std::nullopt;
        return std::optional<Record>(Record::decode(*data));
    };
}

template <typename Record> typename Setting<std::optional<Record>>::Encode recordDocumentOrNone() {
    return [](const std::optional<Record> &record) -> std::optional<SettingsValue> {
        const QByteArray data = record ? record->encode() : QByteArray();
        if (data.isEmpty() || !Record::decode(data)) return std::nullopt;
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QByteArray>, data);
    };
}

// A set of texts kept as an ascending list of texts; a value of another type reads as the empty
// set. `EmptySet` says how the empty set is kept.
enum class EmptySet { asEmptyList, byLeavingTheKeyOut };

inline Setting<QSet<QString>>::Decode textSet() {
    return [](const SettingsValue &stored) -> std::optional<QSet<QString>> {
        const QStringList *texts = std::get_if<QStringList>(&stored);
        if (!texts) return std::nullopt;
        return QSet<QString>(texts->cbegin(), texts->cend());
    };
}

inline Setting<QSet<QString>>::Encode sortedTexts(EmptySet empty) {
    return [empty](const QSet<QString> &texts) -> std::optional<SettingsValue> {
        if (texts.isEmpty() && empty == EmptySet::byLeavingTheKeyOut) return std::nullopt;
        QStringList sorted(texts.cbegin(), texts.cend());
        sorted.sort();
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QStringList>, sorted);
    };
}

// A switch kept as a boolean; anything else, absence included, reads as off.
inline std::unique_ptr<Setting<bool>> storedSwitch(SettingsStore &store, const QString &key) {
    return std::make_unique<Setting<bool>>(store, key, false, exactly<bool>(), asItself<bool>());
}

} // namespace SettingCodecs
