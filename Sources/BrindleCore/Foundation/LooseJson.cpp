/*
 * Turns outside JSON values into checked optionals. Each accessor tests the type first and gives
 * none on a mismatch, so callers read untrusted documents without branching on errors. The numeric
 * helpers are layered: number() checks the type, numberInRange() adds bounds, and the date and
 * duration helpers convert on top of that. The object overloads look the key up and pass the found
 * value on, so a missing key fails the same check as a wrong type.
 */
#include "BrindleCore/Foundation/LooseJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace LooseJson {

std::optional<double> number(const QJsonValue &value) {
    // QJsonValue keeps booleans apart from numbers, so isDouble() already refuses true/false.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // NaN and infinities are refused here, so every range check built on this compares finite
    // values only.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> number(const QJsonObject &object, QStringView key) { return number(object.value(key)); }

std::optional<double> numberInRange(const QJsonValue &value, double lowest, double highest) {
    const auto d = number(value);
    // Both ends pass: percent(100) gives 100, and percent(100.5) gives none.
    if (!d || *d < lowest || *d > highest) return std::nullopt;
    return d;
}

std::optional<double> percent(const QJsonValue &value) { return numberInRange(value, 0, 100); }

std::optional<Date> epochSeconds(const QJsonValue &value) {
    const auto d = numberInRange(value, 0, Date::latestEpochSeconds);
    if (!d) return std::nullopt;
    return Date::fromSecondsSince1970(*d);
}

std::optional<double> minutesAsSeconds(const QJsonValue &value) {
    // The bound in minutes keeps the product within Date::latestEpochSeconds. Zero passes the
    // range but is refused next, so 0 gives none and 1.5 gives 90 seconds.
    const auto minutes = numberInRange(value, 0, Date::latestEpochSeconds / 60);
    if (!minutes || *minutes <= 0) return std::nullopt;
    return *minutes * 60.0;
}

std::optional<QString> string(const QJsonValue &value) {
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::optional<QString> string(const QJsonObject &object, QStringView key) { return string(object.value(key)); }

std::optional<bool> boolean(const QJsonValue &value) {
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

std::optional<QJsonObject> object(const QJsonValue &value) {
    if (!value.isObject()) return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject> object(const QJsonObject &parent, QStringView key) { return object(parent.value(key)); }

std::optional<QJsonArray> array(const QJsonValue &value) {
    if (!value.isArray()) return std::nullopt;
    return value.toArray();
}

std::optional<QJsonArray> array(const QJsonObject &parent, QStringView key) { return array(parent.value(key)); }

std::optional<QJsonObject> parseObject(const QByteArray &bytes) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    // A parse error and a well-formed array at the top level both give none.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

} // namespace LooseJson
