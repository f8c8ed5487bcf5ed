/*
 * Converts the date into the given zone and formats its time; other languages use a 24-hour form,
 * while English builds a 12-hour form here.
 */
#include "BrindleUI/Panel/Sections/SectionTimeText.h"

#include "BrindleUI/Formatters/ZonedDateText.h"

namespace SectionTimeText {

QString shortTime(Date date, AppLanguage language, const QTimeZone &timeZone) {
    const std::optional<QDateTime> local = ZonedDateText::inZone(date, timeZone);
    if (!local) return QString();
    const QTime time = local->time();
    if (language != AppLanguage::english) return ZonedDateText::hoursMinutes(time);
    // Hour 0 becomes 12 AM and hour 12 becomes 12 PM; 13:05 reads "1:05 PM".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString::number(hour12) + u':' + ZonedDateText::twoDigits(time.minute()) +
           (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

} // namespace SectionTimeText
