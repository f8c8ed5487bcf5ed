#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The signal half of a typed setting; Qt's meta-object compiler makes no templates.
class SettingNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The stored value changed through this setting, or its owner said it did.
    void changed();
};

// One stored setting with its type: the key it is kept under, the value an absent or unreadable
// entry reads as, and how a value is read from and written to the store. A page binds its row to
// one of these and never needs to know who else reads the value: the owner listens to `changed`.
// Reads go to the store every time, so several settings over one key always agree. Main thread.
template <typename T> class Setting final : public SettingNotifier {
public:
    // None: the stored value is not one of this setting's; it reads as the default.
    using Decode = std::function<std::optional<T>(const SettingsValue &)>;
    // None: the value is kept by leaving the key out.
    using Encode = std::function<std::optional<SettingsValue>(const T &)>;

    // `store` must outlive the setting.
    Setting(SettingsStore &store, QString key, T defaultValue, Decode decode, Encode encode, QObject *parent = nullptr)
        : SettingNotifier(parent), store_(store), key_(std::move(key)), default_(std::move(defaultValue)),
          decode_(std::move(decode)), encode_(std::move(encode)) {}

    const QString &key() const { return key_; }
    const T &defaultValue() const { return default_; }
    SettingsStore &store() const { return store_; }

    // Whether the store holds anything under the key, readable or not.
    bool isStored() const { return store_.value(key_).has_value(); }

    T value() const {
        const std::optional<SettingsValue> stored = store_.value(key_);
        if (!stored) return default_;
        return decode_(*stored).value_or(default_);
    }

    // Writes `value` and says so when what reads back differs from before. Writing the value that
    // is already stored leaves the file alone.
    void set(const T &value) {
        const std::optional<SettingsValue> before = store_.value(key_);
        const std::optional<SettingsValue> after = encode_(value);
        if (before == after) return;
        if (after)
            store_.setValue(key_, *after);
        else
            store_.removeValue(key_);
        Q_EMIT changed();
    }

    // For an owner that changed the value some other way (a migration, a discarded write).
    void announceChange() { Q_EMIT changed(); }

private:
    SettingsStore &store_;
    QString key_;
    T default_;
    Decode decode_;
    Encode encode_;
};
