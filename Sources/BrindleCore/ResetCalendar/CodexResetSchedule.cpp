/*
 * Maps schedule precisions to and from their raw JSON words and builds the time text shown for a
 * schedule. fromRawValue tries each entry of allCases through toRawValue, so the two functions
 * agree for every listed case. Only English gets built text, in Beijing time; every other language
 * gets the service's own label.
 */
#include "BrindleCore/ResetCalendar/CodexResetSchedule.h"

#include "BrindleCore/ResetCalendar/CodexResetEvent.h"

namespace CodexResetSchedulePrecisions {

QString toRawValue(CodexResetSchedulePrecision precision) {
    switch (precision) {
    case CodexResetSchedulePrecision::exact:
        return QStringLiteral("exact");
    case CodexResetSchedulePrecision::approximate:
        return QStringLiteral("approximate");
    case CodexResetSchedulePrecision::deadline:
        return QStringLiteral("deadline");
    case CodexResetSchedulePrecision::date:
        return QStringLiteral("date");
    case CodexResetSchedulePrecision::window:
        return QStringLiteral("window");
    }
    // Reached only by a value outside the enumerators, which gets an empty word that no case
    // produces.
    return {};
}

std::optional<CodexResetSchedulePrecision> fromRawValue(const QString &rawValue) {
    // The match is exact: "Exact" or "exact " finds no case and gives none.
    for (const auto precision : allCases)
        if (toRawValue(precision) == rawValue) return precision;
    return std::nullopt;
}

} // namespace CodexResetSchedulePrecisions

QString CodexResetSchedule::timeText(AppLanguage language) const {
    if (language != AppLanguage::english) return label;
    const QString beijing = QStringLiteral(" · Beijing");
    switch (precision) {
    case CodexResetSchedulePrecision::exact:
        return QStringLiteral("Expected ") + CodexResetEvent::beijingTime(from) + beijing;
    case CodexResetSchedulePrecision::approximate:
        return QStringLiteral("Around ") + CodexResetEvent::beijingTime(from) + beijing;
    case CodexResetSchedulePrecision::deadline:
        // A deadline shows only its end.
        return QStringLiteral("Expected by ") + CodexResetEvent::beijingTime(through) + beijing;
    case CodexResetSchedulePrecision::date:
    // A date or window precision shows the range from through to, joined by an en dash.
    case CodexResetSchedulePrecision::window:
        return QStringLiteral("Expected ") + CodexResetEvent::beijingTime(from) + u'\u2013' +
               CodexResetEvent::beijingTime(through) + beijing;
    }
    // Reached only by a value outside the enumerators, which falls back to the label.
    return label;
}
