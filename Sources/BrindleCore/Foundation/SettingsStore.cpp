/*
 * Builds the typed reads on the single virtual value(): each one fetches the variant and returns
 * it only when it holds the requested type. restore and tellRefusedChange are defaults written in
 * terms of setValue, removeValue and lastWriteFailure.
 */
#include "BrindleCore/Foundation/SettingsStore.h"

namespace {
template <typename T> std::optional<T> typed(const std::optional<SettingsValue> &value) {
    if (!value) return std::nullopt;
    if (const T *held = std::get_if<T>(&*value)) return *held;
    return std::nullopt;
}
} // namespace

std::optional<bool> SettingsStore::boolean(const QString &key) const { return typed<bool>(value(key)); }
std::optional<qint64> SettingsStore::integer(const QString &key) const { return typed<qint64>(value(key)); }
std::optional<QString> SettingsStore::string(const QString &key) const { return typed<QString>(value(key)); }
std::optional<Date> SettingsStore::date(const QString &key) const { return typed<Date>(value(key)); }
std::optional<QByteArray> SettingsStore::data(const QString &key) const { return typed<QByteArray>(value(key)); }
std::optional<QStringList> SettingsStore::stringArray(const QString &key) const {
    return typed<QStringList>(value(key));
}

std::optional<double> SettingsStore::number(const QString &key) const {
    const auto stored = value(key);
    if (!stored) return std::nullopt;
    if (const double *d = std::get_if<double>(&*stored)) return *d;
    // Only number() crosses types: a stored qint64 7 reads as 7.0, but a stored double never reads
    // through integer().
    if (const qint64 *i = std::get_if<qint64>(&*stored)) return static_cast<double>(*i);
    return std::nullopt;
}

void SettingsStore::restore(const QString &key, const std::optional<SettingsValue> &before) {
    if (before)
        setValue(key, *before);
    else
        removeValue(key);
}

void SettingsStore::tellRefusedChange() const {
    if (!refusalListener_) return;
    // Nothing is told when the last write succeeded, even if a listener is set.
    if (const std::optional<SettingsWriteFailure> failure = lastWriteFailure()) refusalListener_(*failure);
}
