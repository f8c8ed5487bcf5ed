#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

// One stored setting, with its type kept: several settings branch on whether a value is, say,
// a boolean or a number, which an untyped store would lose.
using SettingsValue = std::variant<bool, qint64, double, QString, Date, QByteArray, QStringList>;

// Why the file behind a store could not be written.
struct SettingsWriteFailure {
    QString filePath;
    QString reason; // as the system put it
    bool operator==(const SettingsWriteFailure &) const = default;
};

// The user's settings of one suite. Nothing is registered as a default: an absent key means
// false, zero or none. Typed reads give none when the stored value has another type.
//
// A store kept in a file can fail to write it. A change it could not write is held for this run
// and written with the next one, unless it is undone with `restore`; a store kept in memory never
// fails.
class SettingsStore {
public:
    // Told of a change the user made that the store could not keep, once it was undone.
    using RefusalListener = std::function<void(const SettingsWriteFailure &)>;

    virtual ~SettingsStore() = default;

    virtual std::optional<SettingsValue> value(const QString &key) const = 0;
    // Both answer whether the change reached where the store keeps its values.
    virtual bool setValue(const QString &key, const SettingsValue &value) = 0;
    virtual bool removeValue(const QString &key) = 0;
    virtual QStringList keys() const = 0;
    // Undoes a change that could not be written: `key` holds `before` again (none: nothing), and
    // the file is not asked again.
    virtual void restore(const QString &key, const std::optional<SettingsValue> &before);
    // Why the latest write failed; none once one worked, and always for a store that cannot fail.
    virtual std::optional<SettingsWriteFailure> lastWriteFailure() const { return std::nullopt; }

    // The one listener; none stops the telling.
    void setRefusalListener(RefusalListener listener) { refusalListener_ = std::move(listener); }
    // After a change of the user's was refused and undone: the listener hears why.
    void tellRefusedChange() const;

    bool contains(const QString &key) const { return value(key).has_value(); }

    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const; // a double, or an integer widened
    std::optional<QString> string(const QString &key) const;
    std::optional<Date> date(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QStringList> stringArray(const QString &key) const;

    bool boolValue(const QString &key) const { return boolean(key).value_or(false); }
    qint64 integerValue(const QString &key) const { return integer(key).value_or(0); }
    double doubleValue(const QString &key) const { return number(key).value_or(0.0); }

private:
    RefusalListener refusalListener_;
};
