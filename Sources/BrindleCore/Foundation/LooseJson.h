#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Checked accessors for outside JSON, read loosely: a member that fails its check is treated
// as missing, never as an error. Numbers must be JSON numbers (never true/false) and finite.
namespace LooseJson {

std::optional<double> number(const QJsonValue &value);
std::optional<double> number(const QJsonObject &object, QStringView key);

// A number within [lowest, highest], both ends included.
std::optional<double> numberInRange(const QJsonValue &value, double lowest, double highest);

// A percentage 0...100.
std::optional<double> percent(const QJsonValue &value);

// Epoch seconds 0...253402300799 (fractions kept) as a date.
std::optional<Date> epochSeconds(const QJsonValue &value);

// A length of time given in minutes, greater than 0 and no longer than the span of epoch seconds
// above, as seconds: a date minus such a length still converts to whole seconds.
std::optional<double> minutesAsSeconds(const QJsonValue &value);

std::optional<QString> string(const QJsonValue &value);
std::optional<QString> string(const QJsonObject &object, QStringView key);
std::optional<bool> boolean(const QJsonValue &value);
std::optional<QJsonObject> object(const QJsonValue &value);
std::optional<QJsonObject> object(const QJsonObject &object, QStringView key);
std::optional<QJsonArray> array(const QJsonValue &value);
std::optional<QJsonArray> array(const QJsonObject &object, QStringView key);

// Parses bytes that must hold one JSON object; anything else gives none.
std::optional<QJsonObject> parseObject(const QByteArray &bytes);

} // namespace LooseJson
