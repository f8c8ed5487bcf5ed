/*
 * Turns the time of the last quota reading into clock text in the caller's time zone, with a
 * dashed placeholder when there is no usable time, and adds a label in the interface language.
 */
#include "BrindleUI/Formatters/UpdateTimeFormatter.h"

#include "BrindleUI/Formatters/ZonedDateText.h"

namespace UpdateTimeFormatter {

QString string(std::optional<Date> observedAt, const QTimeZone &timeZone) {
    // A missing date and a date that inZone turns down (not finite or out of range) both end up as
    // the placeholder.
    const std::optional<QDateTime> local = observedAt ? ZonedDateText::inZone(*observedAt, timeZone) : std::nullopt;
    if (!local) return QStringLiteral("--:--:--");
    return ZonedDateText::hoursMinutesSeconds(local->time());
}

QString label(std::optional<Date> lastRefreshAt, const QTimeZone &timeZone, AppLanguage language) {
    return (language == AppLanguage::english ? QStringLiteral("Updated: ") : QStringLiteral("更新时间：")) +
           string(lastRefreshAt, timeZone);
}

} // namespace UpdateTimeFormatter
