#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QString>
#include <QTimeZone>
#include <optional>

// Countdowns to a quota reset and the reset's date, in the interface language. The time left is
// `resetsAt` − `now`, never below zero; whole units are always rounded down and numbers are plain
// decimal digits. A missing reset time, or one whose distance from now is not finite, gives "--"
// or no value. Pure functions: the time zone and "now" come from the caller. The texts are plain
// text (Qt::PlainText).
namespace ResetCountdownFormatter {
// One unit, for the status item: "59m" / "59分钟", "23h" / "23小时", "1d" / "1天".
QString compactString(std::optional<Date> resetsAt, Date now, AppLanguage language);
// Up to two units, for the panels: "2d 3h" / "2天3小时", "1h 1m" / "1小时1分", "0m" / "0分".
std::optional<QString> panelCountdownValue(std::optional<Date> resetsAt, Date now, AppLanguage language);
// Weekday and time in `timeZone`: "Mon 09:05" / "周一 09:05".
std::optional<QString> weeklyResetValue(std::optional<Date> resetsAt, const QTimeZone &timeZone, AppLanguage language);
// Days and hours: "1 day 1 hour", "0 days 5 hours" / "0 天 5 小时".
QString string(std::optional<Date> resetsAt, Date now, AppLanguage language);
// "Mar 2, 2026 09:05 (GMT+08:00)" / "2026年3月2日 09:05（GMT+08:00）".
std::optional<QString> exactResetValue(std::optional<Date> resetsAt, const QTimeZone &timeZone, AppLanguage language);
} // namespace ResetCountdownFormatter
