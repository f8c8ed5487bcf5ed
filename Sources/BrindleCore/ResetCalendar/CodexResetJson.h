#pragma once

#include "BrindleCore/ResetCalendar/CodexResetFeed.h"

#include <QJsonObject>

// The JSON form of the calendar's records, shared by the downloaded feed and the stored cache.
// Decoding is strict: a missing or null required member, a wrong type, an unknown raw value, an
// invalid link or date fails the whole document. Members not listed are ignored.
namespace CodexResetJson {

// Downloaded documents carry ISO 8601 text; the stored cache keeps seconds since 2001.
enum class DateForm { iso8601, secondsSince2001 };

QJsonObject encodeFeed(const CodexResetFeed &feed, DateForm form);
Result<CodexResetFeed, CodexResetFeedError> decodeFeed(const QJsonObject &object, DateForm form,
                                                       const QString &path = QString());

// Parses bytes holding one JSON object, or says why not.
Result<QJsonObject, CodexResetFeedError> parseObject(const QByteArray &bytes);

} // namespace CodexResetJson
