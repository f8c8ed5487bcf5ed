#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

// Strict readers for the program's own stored rule lists: a member of the wrong type or out of
// range is an error for the caller to report, never a value to guess. Each reader names the member
// in its error text.
namespace StoredJson {

struct Error {
    QString message;
    bool operator==(const Error &) const = default;
};

// Fills `out` and returns none, or returns the error.
std::optional<Error> member(const QJsonObject &object, const QString &key, QJsonValue &out);
std::optional<Error> string(const QJsonValue &value, const QString &key, QString &out);
std::optional<Error> boolean(const QJsonValue &value, const QString &key, bool &out);
// A whole number in [0, highest]; true and false are not numbers.
std::optional<Error> unsignedInteger(const QJsonValue &value, const QString &key, std::uint64_t highest,
                                     std::uint64_t &out);
std::optional<Error> signedInteger(const QJsonValue &value, const QString &key, qint64 &out);
// The standard 36-character form, in either case.
std::optional<Error> uuid(const QJsonValue &value, const QString &key, QUuid &out);

// An unsigned 64-bit number as JSON: exact up to 2^63 - 1.
QJsonValue fromUnsigned(std::uint64_t value);
// Upper-case 8-4-4-4-12.
QString uuidText(const QUuid &id);

} // namespace StoredJson
