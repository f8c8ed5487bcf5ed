#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"

#include <QHash>

// Settings that live as long as the object: tests, and modes that must not touch the user's.
class InMemorySettingsStore final : public SettingsStore {
public:
    std::optional<SettingsValue> value(const QString &key) const override;
    bool setValue(const QString &key, const SettingsValue &value) override;
    bool removeValue(const QString &key) override;
    QStringList keys() const override;

private:
    QHash<QString, SettingsValue> values_;
};
