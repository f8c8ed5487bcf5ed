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
    // The stored value changed through this setting, or its owner said it did, or a change of it
    // was refused and undone.
    void changed();

protected:
    // Announces a refused change: while it lasts, a follower's write that is refused in turn is
    // undone without a word, so that followers cannot keep each other writing.
    void announceRefusal();
    static bool isAnnouncingRefusal();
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

    // The user's change: writes `value` and answers whether the file took it. One it did not take
    // is undone, so that everything reads what the next start will, announced like any other
    // change, so that whoever acted on the value already goes back, and told to the store's
    // listener. Writing the value that is already stored leaves the file alone.
    bool set(const T &value) {
        const std::optional<SettingsValue> before = store_.value(key_);
        const std::optional<SettingsValue> after = encode_(value);
        if (before == after) return true;
        if (write(after)) {
            Q_EMIT changed();
            return true;
        }
        store_.restore(key_, before);
        if (isAnnouncingRefusal()) return false;
        announceRefusal();
        store_.tellRefusedChange();
        return false;
    }

    // The program's own value (a state, a migration, something remembered): one the file does
    // not take is kept for this run all the same and written with the next change; nobody is
    // told, as nobody asked for it.
    void keep(const T &value) {
        const std::optional<SettingsValue> before = store_.value(key_);
        const std::optional<SettingsValue> after = encode_(value);
        if (before == after) return;
        write(after);
        Q_EMIT changed();
    }

    // For an owner that changed the value some other way (a migration).
    void announceChange() { Q_EMIT changed(); }

private:
    bool write(const std::optional<SettingsValue> &after) {
        return after ? store_.setValue(key_, *after) : store_.removeValue(key_);
    }

    SettingsStore &store_;
    QString key_;
    T default_;
    Decode decode_;
    Encode encode_;
};
