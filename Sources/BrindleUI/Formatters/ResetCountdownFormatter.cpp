/*
 * Turns the time left until a quota reset into short countdown texts, and a reset instant into
 * weekday or full-date texts in a given zone. Every countdown first goes through secondsLeft: an
 * absent or non-finite instant gives "--" or none, and a reset already past counts as zero. Whole
 * units come from wholeUnits in floating point, so a huge distance cannot overflow. The English
 * and Chinese forms differ only in unit words and spacing.
 */
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"

#include "BrindleUI/Formatters/ZonedDateText.h"

#include <cmath>

namespace ResetCountdownFormatter {

namespace {
bool isEnglish(AppLanguage language) { return language == AppLanguage::english; }

std::optional<double> secondsLeft(std::optional<Date> resetsAt, Date now) {
    if (!resetsAt) return std::nullopt;
    const double seconds = resetsAt->secondsSince(now);
    if (!std::isfinite(seconds)) return std::nullopt;
    // A reset already past counts as zero, so the countdowns show "0m" or "0 days 0 hours" rather
    // than negative numbers.
    return seconds < 0 ? 0.0 : seconds;
}

// floor(value ÷ unit) for value ≥ 0, kept in floating point so a reset however far away cannot
// overflow an integer; corrected where the division rounds up onto the next whole number.
double wholeUnits(double value, double unit) {
    double units = std::floor(value / unit);
    // Guards against the quotient rounding up; for example, a value just under one unit must give
    // 0, not 1.
    if (units * unit > value) units -= 1;
    return units;
}

// Zero decimals print whole numbers of any size without an exponent.
QString digits(double wholeNumber) { return QString::number(wholeNumber, 'f', 0); }
} // namespace

QString compactString(std::optional<Date> resetsAt, Date now, AppLanguage language) {
    const std::optional<double> seconds = secondsLeft(resetsAt, now);
    if (!seconds) return QStringLiteral("--");
    const bool english = isEnglish(language);
    // For example, 3599 seconds gives 59 minutes, "59m".
    if (*seconds < 3600)
        return digits(wholeUnits(*seconds, 60)) + (english ? QStringLiteral("m") : QStringLiteral("分钟"));
    if (*seconds < 86400)
        return digits(wholeUnits(*seconds, 3600)) + (english ? QStringLiteral("h") : QStringLiteral("小时"));
    // Days come from whole hours; for example, 90000 seconds is 25 hours, which gives "1d".
    return digits(wholeUnits(wholeUnits(*seconds, 3600), 24)) + (english ? QStringLiteral("d") : QStringLiteral("天"));
}

std::optional<QString> panelCountdownValue(std::optional<Date> resetsAt, Date now, AppLanguage language) {
    const std::optional<double> seconds = secondsLeft(resetsAt, now);
    if (!seconds) return std::nullopt;
    const bool english = isEnglish(language);
    // For example, 93784 seconds gives 1563 minutes: 1 day, floor(1563 ÷ 60) = 26 hours mod 24 =
    // 2, and 1563 mod 60 = 3, so "1d 2h 3m".
    const double totalMinutes = wholeUnits(*seconds, 60);
    const double days = wholeUnits(totalMinutes, 1440);
    const double hours = std::fmod(wholeUnits(totalMinutes, 60), 24);
    const double minutes = std::fmod(totalMinutes, 60);

    QStringList parts;
    // At a day or more, minutes are dropped and hours always show, even at zero.
    if (totalMinutes >= 1440) parts << digits(days) + (english ? QStringLiteral("d") : QStringLiteral("天"));
    if (totalMinutes >= 1440 || hours >= 1)
        parts << digits(hours) + (english ? QStringLiteral("h") : QStringLiteral("小时"));
    // Under a day, minutes always show, so 59 seconds gives "0m" and the list is never empty.
    if (totalMinutes < 1440) parts << digits(minutes) + (english ? QStringLiteral("m") : QStringLiteral("分"));
    // Chinese parts are joined with no space between them.
    return parts.join(english ? QStringLiteral(" ") : QString());
}

std::optional<QString> weeklyResetValue(std::optional<Date> resetsAt, const QTimeZone &timeZone, AppLanguage language) {
    if (!resetsAt) return std::nullopt;
    const std::optional<QDateTime> local = ZonedDateText::inZone(*resetsAt, timeZone);
    // An instant the zone cannot express reads as none.
    if (!local) return std::nullopt;
    return ZonedDateText::weekdayAbbreviation(local->date().dayOfWeek(), language) + u' ' +
           ZonedDateText::hoursMinutes(local->time());
}

QString string(std::optional<Date> resetsAt, Date now, AppLanguage language) {
    const std::optional<double> seconds = secondsLeft(resetsAt, now);
    if (!seconds) return QStringLiteral("--");
    // For example, 90000 seconds gives 25 whole hours, so 1 day and 1 hour, printed as "1 day 1
    // hour" in the singular.
    const double totalHours = wholeUnits(*seconds, 3600);
    const double days = wholeUnits(totalHours, 24);
    const double hours = std::fmod(totalHours, 24);
    if (isEnglish(language))
        return digits(days) + (days == 1 ? QStringLiteral(" day ") : QStringLiteral(" days ")) + digits(hours) +
               (hours == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
    return digits(days) + QStringLiteral(" 天 ") + digits(hours) + QStringLiteral(" 小时");
}

std::optional<QString> exactResetValue(std::optional<Date> resetsAt, const QTimeZone &timeZone, AppLanguage language) {
    if (!resetsAt) return std::nullopt;
    const std::optional<QDateTime> local = ZonedDateText::inZone(*resetsAt, timeZone);
    if (!local) return std::nullopt;
    const QDate date = local->date();
    const QString year = ZonedDateText::fourDigitYear(date.year());
    const QString time = ZonedDateText::hoursMinutes(local->time());
    const QString zone = ZonedDateText::gmtOffset(local->offsetFromUtc());
    if (isEnglish(language))
        return ZonedDateText::monthAbbreviation(date.month()) + u' ' + QString::number(date.day()) +
               QStringLiteral(", ") + year + u' ' + time + QStringLiteral(" (") + zone + u')';
    // The Chinese form puts the year first and wraps the zone in full-width brackets.
    return year + u'年' + QString::number(date.month()) + u'月' + QString::number(date.day()) + QStringLiteral("日 ") +
           time + u'（' + zone + u'）';
}

} // namespace ResetCountdownFormatter
