/*
 * Builds the short texts the task panel shows. relativeTime walks a unit table from years down to
 * seconds and phrases the first unit the interval reaches, in English or Chinese. durationString
 * formats an elapsed time in three ranges. subtitle picks a localized format string from the
 * caller's text by task status and fills its {duration}, {relative} and {exitCode} placeholders
 * from those two helpers. Every function takes "now" as an argument and keeps no state.
 */
#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace TaskStatusPresentationFormatter {

namespace {

bool isEnglish(AppLanguage language) { return language == AppLanguage::english; }

// One row of the relative-time table: its length in seconds, its English long and short names, and
// its Chinese name.
struct Unit {
    double seconds;
    const char *english;      // singular; "s" makes the plural
    // A null short name makes phrase fall back to the spelled-out name, as the day row does.
    const char *englishShort; // the same for every count
    const char16_t *chinese;
};

// Months and years are counted as 30 and 365 days: a phrase this rough needs no calendar.
constexpr std::array<Unit, 7> units = {{
    {365 * 86400.0, "year", "yr.", u"年"},
    {30 * 86400.0, "month", "mo.", u"个月"},
    {7 * 86400.0, "week", "wk.", u"周"},
    {86400.0, "day", nullptr, u"天"},
    {3600.0, "hour", "hr.", u"小时"},
    {60.0, "minute", "min.", u"分钟"},
    {1.0, "second", "sec.", u"秒"},
}};

// Builds the phrase for a count already chosen by relativeTime. For example, count 2 of the hour
// row gives "2 hours ago" in full style, "in 2 hr." in short style for the future, and "2小时前" in
// Chinese.
QString phrase(qint64 count, const Unit &unit, bool future, AppLanguage language, RelativeTimeStyle style) {
    const QString number = QString::number(count);
    if (isEnglish(language)) {
        // Days have no shorter name: "1 day ago" in both styles.
        const bool spelled = style == RelativeTimeStyle::full || !unit.englishShort;
        // The plural "s" is added only in the spelled form and only when the count is not 1, so 0
        // reads "0 seconds" and 1 reads "1 minute".
        const QString amount = spelled ? number + u' ' + QLatin1String(unit.english) +
                                             (count == 1 ? QStringLiteral("") : QStringLiteral("s"))
                                       : number + u' ' + QLatin1String(unit.englishShort);
        return future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
    }
    // Chinese ignores the style and puts no spaces between number, unit and suffix.
    return number + QString::fromUtf16(unit.chinese) + (future ? QStringLiteral("后") : QStringLiteral("前"));
}

// The format is taken by value, so replace edits a copy and the caller's string is untouched;
// every occurrence of the placeholder is replaced.
QString replaced(QString format, const QString &placeholder, const QString &value) {
    return format.replace(placeholder, value, Qt::CaseSensitive);
}

} // namespace

QString relativeTime(Date date, Date reference, AppLanguage language, const QString &justNow, RelativeTimeStyle style) {
    const double interval = reference.secondsSince(date);
    // Only the past side gets justNow: a date 30 seconds ahead goes on to the loop and reads "in
    // 30 seconds".
    if (interval >= 0 && interval < 60) return justNow;
    const bool future = interval < 0;
    // A non-finite interval gets magnitude 0, which the seconds row turns into a zero count. Its
    // direction still comes from the sign: NaN and +inf give "0 seconds ago", -inf gives "in 0
    // seconds".
    const double magnitude = std::isfinite(interval) ? std::fabs(interval) : 0;
    for (const Unit &unit : units) {
        // Picks the first row, largest first, whose length the magnitude reaches, and floors the
        // count. For example, 90000 s passes the day row (86400), giving 1 and "1 day ago". The
        // one-second row matches any magnitude, so every remaining interval ends in the loop.
        if (magnitude >= unit.seconds || unit.seconds == 1.0)
            return phrase(qint64(std::floor(magnitude / unit.seconds)), unit, future, language, style);
    }
    return justNow;
}

QString durationString(double seconds, AppLanguage language) {
    // NaN and negative inputs count as zero, giving "0:00".
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    // An infinite or huge value is capped at half of the largest qint64, so the floor and the
    // integer conversion stay in range.
    constexpr double largest = double(std::numeric_limits<qint64>::max() / 2);
    const qint64 s = qint64(std::floor(std::min(seconds, largest)));
    // Under an hour the output is minutes:seconds with the seconds padded to two digits; for
    // example, 125 s gives "2:05".
    if (s < 3600) return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    if (s < 86400) {
        // For example, 3725 s gives h 1 and m 2, so "1h 2m"; seconds are dropped.
        const qint64 h = s / 3600, m = (s / 60) % 60;
        return isEnglish(language) ? QStringLiteral("%1h %2m").arg(h).arg(m)
                                   : QStringLiteral("%1 小时 %2 分钟").arg(h).arg(m);
    }
    // For example, 93600 s gives d 1 and h 2, so "1d 2h"; minutes are dropped.
    const qint64 d = s / 86400, h = (s / 3600) % 24;
    return isEnglish(language) ? QStringLiteral("%1d %2h").arg(d).arg(h)
                               : QStringLiteral("%1 天 %2 小时").arg(d).arg(h);
}

QString subtitle(const TaskStatusSnapshot &task, Date now, AppLanguage language,
                 const TaskStatusPresentationText &text) {
    switch (task.status) {
    case TaskExecutionStatus::running: {
        // The max keeps a start later than now from giving a negative duration; durationString
        // would also floor that to 0.
        const QString duration = durationString(std::max(0.0, now.secondsSince(task.startedAt)), language);
        const QString relative = relativeTime(task.startedAt, now, language, text.justNow);
        return replaced(replaced(text.runningFormat, QStringLiteral("{duration}"), duration),
                        QStringLiteral("{relative}"), relative);
    }
    case TaskExecutionStatus::done: {
        // With no end time the phrase is measured from the start, and only the bare relative
        // phrase is returned, because no duration can be formed.
        const QString relative = relativeTime(task.endedAt.value_or(task.startedAt), now, language, text.justNow);
        if (!task.endedAt) return relative;
        const QString duration = durationString(std::max(0.0, task.endedAt->secondsSince(task.startedAt)), language);
        return replaced(replaced(text.completedWithDurationFormat, QStringLiteral("{relative}"), relative),
                        QStringLiteral("{duration}"), duration);
    }
    case TaskExecutionStatus::failed: {
        const QString relative = relativeTime(task.endedAt.value_or(task.startedAt), now, language, text.justNow);
        // A failure without an exit code shows only the relative phrase.
        if (!task.exitCode) return relative;
        return replaced(replaced(text.failedWithExitCodeFormat, QStringLiteral("{relative}"), relative),
                        QStringLiteral("{exitCode}"), QString::number(*task.exitCode));
    }
    case TaskExecutionStatus::interrupted:
        return text.interrupted;
    }
    // Reached only for a status value outside the named cases.
    return text.interrupted;
}

// Counts the tasks whose status is running; an empty list gives 0.
qsizetype runningCount(const QList<TaskStatusSnapshot> &tasks) {
    return std::count_if(tasks.cbegin(), tasks.cend(),
                         [](const TaskStatusSnapshot &task) { return task.status == TaskExecutionStatus::running; });
}

} // namespace TaskStatusPresentationFormatter
