#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// One stored setting, with its type kept: several settings branch on whether a value is, say,
// a boolean or a number, which an untyped store would lose.
using SettingsValue = std::variant<bool, qint64, double, QString, Date, QByteArray, QStringList>;

// The user's settings of one suite. Nothing is registered as a default: an absent key means
// false, zero or none. Typed reads give none when the stored value has another type.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<SettingsValue> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const SettingsValue &value) = 0;
    virtual void removeValue(const QString &key) = 0;
    virtual QStringList keys() const = 0;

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
};
