#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleCore/Text/TaskStatusPresentationText.h"

#include <QList>
#include <QString>

// A task's one-line subtitle and its pieces, in the interface language. Pure functions.
namespace TaskStatusPresentationFormatter {
QString subtitle(const TaskStatusSnapshot &task, Date now, AppLanguage language,
                 const TaskStatusPresentationText &text);
// How a relative time names its unit in English: spelled out ("5 minutes ago"), or short where
// room is scarce ("5 min. ago"). Chinese reads the same in both.
enum class RelativeTimeStyle { full, shortUnits };
// `justNow` for a date less than a minute before `reference`; otherwise a plain phrase in the
// largest whole unit: "5 minutes ago", "in 2 hours" / "5分钟前", "2小时后".
QString relativeTime(Date date, Date reference, AppLanguage language, const QString &justNow,
                     RelativeTimeStyle style = RelativeTimeStyle::full);
// "m:ss" under an hour, then "1h 0m" / "1 小时 0 分钟", from a day "2d 3h" / "2 天 3 小时". A negative
// or not-a-number value counts as zero; an infinite one as the largest count a duration can hold.
QString durationString(double seconds, AppLanguage language);
qsizetype runningCount(const QList<TaskStatusSnapshot> &tasks);
} // namespace TaskStatusPresentationFormatter
