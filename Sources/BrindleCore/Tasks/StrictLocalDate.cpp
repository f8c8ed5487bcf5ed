/*
 * Walks text and pattern side by side, accumulating digits per field letter and matching other
 * characters literally. It then rejects impossible calendar dates and wall times before converting
 * through QDateTime in the given zone.
 */
#include "BrindleCore/Tasks/StrictLocalDate.h"

#include <QDateTime>

namespace StrictLocalDate {

std::optional<Date> parse(QStringView text, QStringView pattern, const QTimeZone &timeZone) {
    // Equal lengths let index i address the same position in both strings; e.g. a pattern of 15
    // characters needs a 15-character text.
    if (text.size() != pattern.size() || !timeZone.isValid()) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t field = pattern[i].unicode();
        const char16_t c = text[i].unicode();
        int *target = nullptr;
        switch (field) {
        case u'y':
            target = &year;
            break;
        case u'M':
            target = &month;
            break;
        case u'd':
            target = &day;
            break;
        case u'H':
            target = &hour;
            break;
        case u'm':
            target = &minute;
            break;
        case u's':
            target = &second;
            break;
        default:
            // Any non-field character must match exactly, such as a '-' separator.
            if (c != field) return std::nullopt;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        *target = *target * 10 + (c - u'0');
    }
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // Values are compared back against the constructed QDate as well.
    if (date.year() != year || date.month() != month || date.day() != day) return std::nullopt;
    const QDateTime local(date, QTime(hour, minute, second), timeZone);
    // A skipped wall time makes QDateTime shift the time or date, so the comparison refuses it.
    if (!local.isValid() || local.time() != QTime(hour, minute, second) || local.date() != date) return std::nullopt;
    return Date::fromSecondsSince1970(static_cast<double>(local.toSecsSinceEpoch()));
}

} // namespace StrictLocalDate
