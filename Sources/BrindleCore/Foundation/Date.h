#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

// The one time type of the program: seconds since 1970-01-01 00:00:00 UTC, fractions kept.
// Stored records keep dates as seconds since 2001-01-01 00:00:00 UTC, hence the conversions.
struct Date {
    double secondsSince1970 = 0;

    static constexpr double secondsFrom1970To2001 = 978307200.0;
    // 9999-12-31 23:59:59 UTC, the last moment outside input may name.
    static constexpr double latestEpochSeconds = 253402300799.0;
    // Dates from 0001-01-01 00:00:00 UTC up to, not including, 10000-01-01 00:00:00 UTC: what the
    // four-digit years of stored and downloaded dates can name.
    static constexpr double firstCalendarSecond = -62135596800.0;
    static constexpr double endOfCalendarSeconds = 253402300800.0;

    static constexpr Date fromSecondsSince1970(double seconds) { return Date{seconds}; }
    static constexpr Date fromSecondsSince2001(double seconds) { return Date{seconds + secondsFrom1970To2001}; }
    static Date fromQDateTime(const QDateTime &dateTime);

    constexpr double secondsSince2001() const { return secondsSince1970 - secondsFrom1970To2001; }
    constexpr Date addingSeconds(double seconds) const { return Date{secondsSince1970 + seconds}; }
    // Seconds from `earlier` to this date; negative when this date is the earlier one.
    constexpr double secondsSince(Date earlier) const { return secondsSince1970 - earlier.secondsSince1970; }
    // Millisecond precision: what QDateTime can hold.
    QDateTime toQDateTime() const;
    constexpr bool isWithinCalendarYears() const {
        return secondsSince1970 >= firstCalendarSecond && secondsSince1970 < endOfCalendarSeconds;
    }

    constexpr auto operator<=>(const Date &) const = default;
    constexpr bool operator==(const Date &) const = default;
};

namespace Iso8601 {
// RFC 3339 / ISO 8601 date-time with a "Z" or numeric offset, with or without fractional
// seconds ("2026-01-02T03:04:05Z", "2026-01-02T03:04:05.123+08:00"). Anything else gives none, and
// so does a date whose UTC value lies outside the years 1 to 9999 ("9999-12-31T23:59:59-01:00"):
// it could not be written back in this form.
std::optional<Date> parse(QStringView text);
// UTC with "Z"; with fractional seconds, exactly three digits.
QString format(Date date, bool withFractionalSeconds = false);
} // namespace Iso8601
