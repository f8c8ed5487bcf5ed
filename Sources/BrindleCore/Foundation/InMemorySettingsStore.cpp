/*
 * Keeps settings in a hash. Writes cannot fail, so setValue and removeValue report success every
 * time, even when the removed key is absent.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"

std::optional<SettingsValue> InMemorySettingsStore::value(const QString &key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

bool InMemorySettingsStore::setValue(const QString &key, const SettingsValue &value) {
    values_.insert(key, value);
    return true;
}

bool InMemorySettingsStore::removeValue(const QString &key) {
    values_.remove(key);
    return true;
}

QStringList InMemorySettingsStore::keys() const {
    QStringList list = values_.keys();
    // Sorted so that the order does not follow the hash.
    list.sort();
    return list;
}
