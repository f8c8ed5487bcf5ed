/*
 * Converts dates to and from QDateTime, and parses and formats RFC 3339 text. Parsing checks the
 * shape with one pattern and reads each field at a fixed position. It then validates the ranges
 * and computes UTC seconds from a day count plus the time of day, the fraction and the offset.
 */
#include "BrindleCore/Foundation/Date.h"

#include "BrindleCore/Foundation/CheckedConversion.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

Date Date::fromQDateTime(const QDateTime &dateTime) {
    return Date{static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0};
}

QDateTime Date::toQDateTime() const {
    // A date beyond what milliseconds in 64 bits can hold gives an invalid QDateTime.
    const auto milliseconds = checkedInteger<qint64>(std::floor(secondsSince1970 * 1000.0 + 0.5));
    if (!milliseconds) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, QTimeZone::utc());
}

namespace Iso8601 {

namespace {
// Does no checking of its own and relies on the pattern having matched, so the positions hold
// digits.
int digits(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (text[i].unicode() - '0');
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March so that a leap day ends the year. For 1970-01-01 this gives era 4
    // and day-of-era 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}
} // namespace

std::optional<Date> parse(QStringView text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?([Zz]|[+-]\\d{2}:\\d{2})$"));
    const QString subject = text.toString();
    const auto match = pattern.match(subject);
    if (!match.hasMatch()) return std::nullopt;
    // Fixed positions work because the pattern pins the width of every field before the fraction.
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // The month is checked first so that daysInMonth never indexes outside its table; a date such
    // as 2023-02-29 is refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    double fraction = 0;
    // A fraction such as ".123" becomes "0.123" before it is converted.
    if (match.capturedLength(7) > 0) fraction = match.capturedView(7).toString().prepend(u'0').toDouble();
    double offset = 0;
    const auto zone = match.capturedView(8);
    if (zone.size() == 6) {
        const int oh = digits(zone, 1, 2), om = digits(zone, 4, 2);
        if (oh > 23 || om > 59) return std::nullopt;
        // Subtracting the offset yields UTC: 03:04:05+08:00 lies 28800 seconds earlier, at
        // 19:04:05 on the day before.
        offset = (oh * 3600 + om * 60) * (zone[0] == u'-' ? -1 : 1);
    }
    const double seconds = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600 + minute * 60 +
                           second + fraction - offset;
    const Date date = Date::fromSecondsSince1970(seconds);
    if (!date.isWithinCalendarYears()) return std::nullopt;
    return date;
}

QString format(Date date, bool withFractionalSeconds) {
    const QDateTime utc = date.toQDateTime();
    return utc.toString(withFractionalSeconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                              : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

} // namespace Iso8601
