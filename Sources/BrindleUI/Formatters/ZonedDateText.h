#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// The date pieces the time formatters put together. The names are written out here rather than
// taken from Qt's locale data, so they read as the interface's other texts do whatever CLDR
// release Qt carries: "Mon" / "周一", "Jan", and zone texts "GMT", "GMT+08:00", "GMT-03:30".
namespace ZonedDateText {
// The date as a wall-clock time in `timeZone` (an invalid zone reads as UTC), cut down to whole
// milliseconds; none for a date that is not finite or lies beyond what a clock can show.
std::optional<QDateTime> inZone(Date date, const QTimeZone &timeZone);

QString weekdayAbbreviation(int dayOfWeek, AppLanguage language); // 1 Monday ... 7 Sunday
QString monthAbbreviation(int month);                             // 1 January ... 12 December
// "GMT" for no offset, otherwise "GMT" + sign + hours and minutes, with seconds only when the
// offset has them.
QString gmtOffset(int offsetSeconds);
QString twoDigits(int value);
QString fourDigitYear(int year);
QString hoursMinutes(const QTime &time);        // "HH:mm"
QString hoursMinutesSeconds(const QTime &time); // "HH:mm:ss"
} // namespace ZonedDateText
