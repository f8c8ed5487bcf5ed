#pragma once

#include "BrindleCore/Settings/Setting.h"

#include <QByteArray>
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

// A switch kept as a boolean; anything else, absence included, reads as off.
inline std::unique_ptr<Setting<bool>> storedSwitch(SettingsStore &store, const QString &key) {
    return std::make_unique<Setting<bool>>(store, key, false, exactly<bool>(), asItself<bool>());
}

} // namespace SettingCodecs
