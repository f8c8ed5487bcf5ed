/*
 * Checks the text helpers for task status in English and Simplified Chinese: clock-style
 * durations, relative-time phrases in full and short units, per-status subtitles filled from
 * AppText templates, and the count of running tasks. The `task` helper places start and end as
 * offsets before a fixed `now`, so every expected string can be worked out from those offsets.
 */
#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/Text/AppText.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace TaskStatusPresentationFormatter;

namespace {

// A fixed instant, so relative phrases never depend on the wall clock.
const Date now = Date::fromSecondsSince1970(1790000000);
constexpr AppLanguage en = AppLanguage::english;
constexpr AppLanguage zh = AppLanguage::simplifiedChinese;

// `startedAgo` and `endedAgo` are seconds before `now`. A negative `startedAgo` puts the start in
// the future, which the clock-skew case uses. The end and the exit code stay unset unless given.
TaskStatusSnapshot task(TaskExecutionStatus status, double startedAgo, std::optional<double> endedAgo = std::nullopt,
                        std::optional<qint64> exitCode = std::nullopt) {
    TaskStatusSnapshot t;
    t.id = QStringLiteral("t");
    t.status = status;
    t.startedAt = now.addingSeconds(-startedAgo);
    if (endedAgo) t.endedAt = now.addingSeconds(-*endedAgo);
    t.exitCode = exitCode;
    return t;
}

} // namespace

// Negative and NaN inputs both give 0:00. Fractions are dropped, so 5.9 gives 0:05. Under an hour
// the form is m:ss in both languages. From 3600 it becomes hours and minutes, and from 86400 days
// and hours, dropping what is left over: 2·86400 + 3·3600 + 59 gives "2d 3h".
TEST(TaskStatusPresentationFormatterTests, DurationsInBothLanguages) {
    const std::vector<std::tuple<double, QString, QString>> cases = {
        {-5, QStringLiteral("0:00"), QStringLiteral("0:00")},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0:00"), QStringLiteral("0:00")},
        {5.9, QStringLiteral("0:05"), QStringLiteral("0:05")},
        {3599, QStringLiteral("59:59"), QStringLiteral("59:59")},
        {3600, QStringLiteral("1h 0m"), QStringLiteral("1 小时 0 分钟")},
        {86399, QStringLiteral("23h 59m"), QStringLiteral("23 小时 59 分钟")},
        {86400, QStringLiteral("1d 0h"), QStringLiteral("1 天 0 小时")},
        {2 * 86400 + 3 * 3600 + 59, QStringLiteral("2d 3h"), QStringLiteral("2 天 3 小时")},
    };
    for (const auto &[seconds, english, chinese] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(durationString(seconds, en), english);
        EXPECT_EQ(durationString(seconds, zh), chinese);
    }
    // Infinity only has to give some text; its exact form is not pinned.
    EXPECT_FALSE(durationString(std::numeric_limits<double>::infinity(), en).isEmpty());
}

// Past instants under 60 seconds old return the caller's `justNow` string unchanged in both
// languages. Whole units are floored: 125 seconds gives 2 minutes, and 93600 seconds (26 hours)
// gives 1 day. A time 30 seconds ahead is still phrased "in 30 seconds", so the just-now rule
// covers only the past.
TEST(TaskStatusPresentationFormatterTests, RelativePhrasesInBothLanguages) {
    const QString justNow = QStringLiteral("JUST");
    const std::vector<std::tuple<double, QString, QString>> cases = {
        {0, justNow, justNow},
        {59.9, justNow, justNow},
        {60, QStringLiteral("1 minute ago"), QStringLiteral("1分钟前")},
        {125, QStringLiteral("2 minutes ago"), QStringLiteral("2分钟前")},
        {7200, QStringLiteral("2 hours ago"), QStringLiteral("2小时前")},
        {93600, QStringLiteral("1 day ago"), QStringLiteral("1天前")},
        {14 * 86400, QStringLiteral("2 weeks ago"), QStringLiteral("2周前")},
        {-30, QStringLiteral("in 30 seconds"), QStringLiteral("30秒后")},
        {-3 * 3600, QStringLiteral("in 3 hours"), QStringLiteral("3小时后")},
    };
    for (const auto &[ago, english, chinese] : cases) {
        SCOPED_TRACE(ago);
        // The compared instant is `now` minus `ago`, so a positive `ago` is in the past.
        EXPECT_EQ(relativeTime(now.addingSeconds(-ago), now, en, justNow), english);
        EXPECT_EQ(relativeTime(now.addingSeconds(-ago), now, zh, justNow), chinese);
    }
}

// shortUnits shortens English sec., min., hr., wk., mo. and yr. but keeps "day"/"days". Chinese
// text is the same as in full style. Here 60 days reads as 2 months and 400 days as 1 year.
TEST(TaskStatusPresentationFormatterTests, ShortRelativePhrasesAbbreviateEnglishUnitsOnly) {
    const QString justNow = QStringLiteral("JUST");
    const auto brief = RelativeTimeStyle::shortUnits;
    const std::vector<std::tuple<double, QString, QString>> cases = {
        {59, justNow, justNow},
        {60, QStringLiteral("1 min. ago"), QStringLiteral("1分钟前")},
        {300, QStringLiteral("5 min. ago"), QStringLiteral("5分钟前")},
        {7200, QStringLiteral("2 hr. ago"), QStringLiteral("2小时前")},
        {86400, QStringLiteral("1 day ago"), QStringLiteral("1天前")},
        {3 * 86400, QStringLiteral("3 days ago"), QStringLiteral("3天前")},
        {14 * 86400, QStringLiteral("2 wk. ago"), QStringLiteral("2周前")},
        {60 * 86400, QStringLiteral("2 mo. ago"), QStringLiteral("2个月前")},
        {400 * 86400, QStringLiteral("1 yr. ago"), QStringLiteral("1年前")},
        {-30, QStringLiteral("in 30 sec."), QStringLiteral("30秒后")},
        {-3 * 3600, QStringLiteral("in 3 hr."), QStringLiteral("3小时后")},
    };
    for (const auto &[ago, english, chinese] : cases) {
        SCOPED_TRACE(ago);
        EXPECT_EQ(relativeTime(now.addingSeconds(-ago), now, en, justNow, brief), english);
        EXPECT_EQ(relativeTime(now.addingSeconds(-ago), now, zh, justNow, brief), chinese);
    }
}

// Running shows the elapsed time and when it started; a future start clamps the time to 0:00 and
// reads "in 2 minutes". Done without an end uses the start (600 seconds, so 10 minutes ago). Done
// with an end uses the end (2 minutes ago) plus end − start = 480 seconds, shown as 8:00. Failed
// appends an exit code only if there is one, and interrupted is a fixed label.
TEST(TaskStatusPresentationFormatterTests, SubtitlesByStatus) {
    const TaskStatusPresentationText en_ = AppText{en}.taskStatusPresentationText();
    const TaskStatusPresentationText zh_ = AppText{zh}.taskStatusPresentationText();
    using S = TaskExecutionStatus;
    struct Case {
        const char *name;
        TaskStatusSnapshot task;
        AppLanguage language;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"running 30 s", task(S::running, 30), en, QStringLiteral("Running 0:30 · started Just now")},
        {"running, clock skew", task(S::running, -120), en, QStringLiteral("Running 0:00 · started in 2 minutes")},
        {"running zh", task(S::running, 7200), zh, QStringLiteral("已运行 2 小时 0 分钟 · 2小时前开始")},
        {"done without end", task(S::done, 600), en, QStringLiteral("10 minutes ago")},
        {"done with end", task(S::done, 600, 120), en, QStringLiteral("2 minutes ago · Duration 8:00")},
        {"failed -1", task(S::failed, 600, 300, -1), zh, QStringLiteral("5分钟前 · 退出码 -1")},
        {"failed without code", task(S::failed, 600, 300), en, QStringLiteral("5 minutes ago")},
        {"interrupted", task(S::interrupted, 600, 300), en, QStringLiteral("Interrupted")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The language picks both the wording and the matching template set.
        EXPECT_EQ(subtitle(c.task, now, c.language, c.language == en ? en_ : zh_), c.expected);
    }
    // A placeholder of another status stays as it is.
    TaskStatusPresentationText odd = en_;
    odd.runningFormat = QStringLiteral("{duration} {exitCode} {duration}");
    EXPECT_EQ(subtitle(task(S::running, 5), now, en, odd), QStringLiteral("0:05 {exitCode} 0:05"));
}

// Only entries with status running are counted, and an empty list gives 0.
TEST(TaskStatusPresentationFormatterTests, RunningCount) {
    EXPECT_EQ(runningCount({}), 0);
    EXPECT_EQ(runningCount({task(TaskExecutionStatus::running, 1), task(TaskExecutionStatus::done, 1),
                            task(TaskExecutionStatus::running, 1)}),
              2);
}
