/*
 * Small date-text helpers that the time formatters join into full strings. inZone turns a Date
 * into a wall-clock QDateTime in a zone. The other helpers supply fixed English and Chinese
 * weekday names, English month names, zero-padded numbers and GMT offset texts, so the output does
 * not depend on Qt's locale data.
 */
#include "BrindleUI/Formatters/ZonedDateText.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace ZonedDateText {

std::optional<QDateTime> inZone(Date date, const QTimeZone &timeZone) {
    // NaN and infinities are refused before the cast, because converting them to an integer is
    // undefined. The 9.0e15 bound leaves a margin below the 64-bit millisecond limit.
    const double seconds = date.secondsSince1970;
    // Past about 9.2e15 s the millisecond count no longer fits in 64 bits.
    if (!std::isfinite(seconds) || std::abs(seconds) > 9.0e15) return std::nullopt;
    // Whole milliseconds rounded down, so 12:34:59.9996 still reads 12:34:59.
    const auto milliseconds = static_cast<qint64>(std::floor(seconds * 1000.0));
    // An invalid zone falls back to UTC, so the result always has a definite offset. The validity
    // check below turns any date Qt cannot represent into none.
    const QDateTime dateTime =
        QDateTime::fromMSecsSinceEpoch(milliseconds, timeZone.isValid() ? timeZone : QTimeZone::utc());
    if (!dateTime.isValid()) return std::nullopt;
    return dateTime;
}

QString weekdayAbbreviation(int dayOfWeek, AppLanguage language) {
    static const std::array<const char16_t *, 7> english = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    static const std::array<const char16_t *, 7> chinese = {u"周一", u"周二", u"周三", u"周四",
                                                            u"周五", u"周六", u"周日"};
    // A day number outside 1 to 7 gives an empty string instead of reading past the tables.
    if (dayOfWeek < 1 || dayOfWeek > 7) return {};
    // Any language other than English gets the Chinese names.
    const auto &names = language == AppLanguage::english ? english : chinese;
    return QString::fromUtf16(names[static_cast<size_t>(dayOfWeek - 1)]);
}

QString monthAbbreviation(int month) {
    static const std::array<const char *, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) return {};
    return QString::fromLatin1(names[static_cast<size_t>(month - 1)]);
}

QString gmtOffset(int offsetSeconds) {
    if (offsetSeconds == 0) return QStringLiteral("GMT");
    const int magnitude = std::abs(offsetSeconds);
    // Hours are the whole hours of the offset, and minutes are what is left after them, e.g. 19800
    // s gives 5 and 330 % 60 = 30, so "GMT+05:30", and -12600 gives "GMT-03:30".
    QString text = QStringLiteral("GMT") + (offsetSeconds < 0 ? u'-' : u'+') + twoDigits(magnitude / 3600) + u':' +
                   twoDigits(magnitude / 60 % 60);
    // Seconds are added only when the offset is not a whole number of minutes, e.g. 3661 gives
    // "GMT+01:01:01".
    if (magnitude % 60 != 0) text += u':' + twoDigits(magnitude % 60);
    return text;
}

// Pads to at least two digits, and larger values keep all their digits: 5 gives "05" and 123 gives
// "123".
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The year of the era, as a Gregorian calendar counts it: 1 BC is year 1.
QString fourDigitYear(int year) { return QStringLiteral("%1").arg(std::abs(year), 4, 10, QLatin1Char('0')); }

QString hoursMinutes(const QTime &time) { return twoDigits(time.hour()) + u':' + twoDigits(time.minute()); }

QString hoursMinutesSeconds(const QTime &time) { return hoursMinutes(time) + u':' + twoDigits(time.second()); }

} // namespace ZonedDateText
