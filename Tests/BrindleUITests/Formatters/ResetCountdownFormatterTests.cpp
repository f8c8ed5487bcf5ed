/*
 * Table-driven checks of the reset countdown texts, all measured from the one fixed now below, so
 * each expected string follows from a plain number of seconds. Countdown tables go through
 * expectCountdowns, which calls one formatter in English and in Simplified Chinese for every reset
 * time and compares each result with its half of a Pair. The weekday and exact date texts are
 * checked against explicit time zones. Missing, NaN and infinite reset times are fed to every
 * formatter to pin down the placeholder or empty result.
 */
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// Dereferences the parse result without a check, so every literal passed in must parse as ISO
// 8601.
Date at(const char *iso) { return *Iso8601::parse(QString::fromLatin1(iso)); }

// Every formatter call below receives this value as its now, so the tables depend only on offsets
// from it and never on the real clock.
const Date now = at("2026-03-01T00:00:00Z");
// The latest instant the tables use. Its expected day count, 2912383, is the number of whole days
// from now to it, and the panel and long forms add the 23 leftover hours.
const Date lastOutsideDate = at("9999-12-31T23:59:59Z");
// NaN and infinity are wrapped in Date to check that a reset time that is present but not finite
// is treated like a missing one.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

struct Pair {
    const char *english;
    const char *chinese;
};

// A countdown in both languages; no pair for no value.
struct CountdownCase {
    std::optional<Date> resetsAt;
    std::optional<Pair> expected;
};

// Labels each failure with the reset time's offset from now, or with "no reset time" when the
// optional is empty.
std::string describe(std::optional<Date> date) {
    return date ? std::to_string(date->secondsSince(now)) + " s from now" : "no reset time";
}

// Picks the expected text for one language. An empty Pair stays empty, so it compares equal only
// to a formatter that also returned no value.
std::optional<QString> texts(const std::optional<Pair> &pair, bool english) {
    if (!pair) return std::nullopt;
    return QString::fromUtf8(english ? pair->english : pair->chinese);
}

// Both languages of one formatter over a table of reset times.
template <typename Format> void expectCountdowns(const std::vector<CountdownCase> &cases, Format format) {
    for (const CountdownCase &c : cases) {
        SCOPED_TRACE(describe(c.resetsAt));
        // Wrapping the result in std::optional lets one helper test formatters that return a bare
        // QString and ones that return an optional. A bare string becomes an engaged optional,
        // which can never equal the nullopt of an empty Pair.
        EXPECT_EQ(std::optional<QString>(format(c.resetsAt, AppLanguage::english)), texts(c.expected, true));
        EXPECT_EQ(std::optional<QString>(format(c.resetsAt, AppLanguage::simplifiedChinese)), texts(c.expected, false));
    }
}
} // namespace

TEST(ResetCountdownFormatterTests, CompactStringShowsOneWholeUnit) {
    // Shows one whole unit, always rounded down: 59.999 s gives 0m, 7199 s is just under 2 h and
    // gives 1h, and 47 h is about 1.96 days and gives 1d. Past reset times clamp to 0m instead of
    // going negative, and missing, NaN or infinite times give "--".
    expectCountdowns(
        {
            {std::nullopt, Pair{"--", "--"}},
            {Date{notANumber}, Pair{"--", "--"}},
            {Date{infinite}, Pair{"--", "--"}},
            {now.addingSeconds(-120), Pair{"0m", "0分钟"}},
            {now, Pair{"0m", "0分钟"}},
            {now.addingSeconds(59.999), Pair{"0m", "0分钟"}},
            {now.addingSeconds(60), Pair{"1m", "1分钟"}},
            {now.addingSeconds(3599.999), Pair{"59m", "59分钟"}},
            {now.addingSeconds(3600), Pair{"1h", "1小时"}},
            {now.addingSeconds(7199), Pair{"1h", "1小时"}},
            {now.addingSeconds(23 * 3600 + 59 * 60), Pair{"23h", "23小时"}},
            {now.addingSeconds(86399.999), Pair{"23h", "23小时"}},
            {now.addingSeconds(86400), Pair{"1d", "1天"}},
            {now.addingSeconds(47 * 3600), Pair{"1d", "1天"}},
            {now.addingSeconds(172800), Pair{"2d", "2天"}},
            {lastOutsideDate, Pair{"2912383d", "2912383天"}},
        },
        [](std::optional<Date> resetsAt, AppLanguage language) {
            return ResetCountdownFormatter::compactString(resetsAt, now, language);
        });
}

TEST(ResetCountdownFormatterTests, PanelCountdownShowsUpToTwoUnits) {
    // Shows two units, and the second is truncated too. Under an hour only minutes appear, under a
    // day hours and minutes, and from a day on days and hours with minutes dropped, so 86400 +
    // 3599 s is "1d 0h" and 2 d 3 h 10 min is "2d 3h". Unlike the compact form, missing or
    // non-finite times give no value, and the Chinese minute unit is the shorter 分.
    expectCountdowns(
        {
            {std::nullopt, std::nullopt},
            {Date{notANumber}, std::nullopt},
            {Date{-infinite}, std::nullopt},
            {now.addingSeconds(-3 * 86400), Pair{"0m", "0分"}},
            {now.addingSeconds(45), Pair{"0m", "0分"}},
            {now.addingSeconds(60), Pair{"1m", "1分"}},
            {now.addingSeconds(3599.999), Pair{"59m", "59分"}},
            {now.addingSeconds(3600), Pair{"1h 0m", "1小时0分"}},
            {now.addingSeconds(3660), Pair{"1h 1m", "1小时1分"}},
            {now.addingSeconds(86399.999), Pair{"23h 59m", "23小时59分"}},
            {now.addingSeconds(86400), Pair{"1d 0h", "1天0小时"}},
            {now.addingSeconds(86400 + 3599), Pair{"1d 0h", "1天0小时"}},
            {now.addingSeconds(2 * 86400 + 3 * 3600 + 10 * 60), Pair{"2d 3h", "2天3小时"}},
            {now.addingSeconds(7 * 86400 - 1), Pair{"6d 23h", "6天23小时"}},
            {lastOutsideDate, Pair{"2912383d 23h", "2912383天23小时"}},
        },
        [](std::optional<Date> resetsAt, AppLanguage language) {
            return ResetCountdownFormatter::panelCountdownValue(resetsAt, now, language);
        });
}

TEST(ResetCountdownFormatterTests, StringShowsDaysAndHours) {
    // Always shows days and hours together, even at zero, and the English unit is singular only at
    // exactly one: 90000 s is 86400 + 3600 and reads "1 day 1 hour". Anything under a full hour,
    // including a second in the past, shows "0 days 0 hours".
    expectCountdowns(
        {
            {std::nullopt, Pair{"--", "--"}},
            {Date{notANumber}, Pair{"--", "--"}},
            {now.addingSeconds(-1), Pair{"0 days 0 hours", "0 天 0 小时"}},
            {now.addingSeconds(3599.999), Pair{"0 days 0 hours", "0 天 0 小时"}},
            {now.addingSeconds(3600), Pair{"0 days 1 hour", "0 天 1 小时"}},
            {now.addingSeconds(5 * 3600), Pair{"0 days 5 hours", "0 天 5 小时"}},
            {now.addingSeconds(86399), Pair{"0 days 23 hours", "0 天 23 小时"}},
            {now.addingSeconds(86400), Pair{"1 day 0 hours", "1 天 0 小时"}},
            {now.addingSeconds(90000), Pair{"1 day 1 hour", "1 天 1 小时"}},
            {now.addingSeconds(2 * 86400 + 2 * 3600), Pair{"2 days 2 hours", "2 天 2 小时"}},
            {lastOutsideDate, Pair{"2912383 days 23 hours", "2912383 天 23 小时"}},
        },
        [](std::optional<Date> resetsAt, AppLanguage language) {
            return ResetCountdownFormatter::string(resetsAt, now, language);
        });
}

TEST(ResetCountdownFormatterTests, AbsurdlyDistantResetStillGivesPlainDigits) {
    const Date farAway{1e300};
    // At 1e300 seconds the day count must still print as ordinary digits rather than in exponent
    // notation. The pattern demands a non-zero leading digit followed by at least 290 more digits.
    const QRegularExpression plainDays(QStringLiteral("^[1-9][0-9]{290,}d$"));
    EXPECT_TRUE(plainDays.match(ResetCountdownFormatter::compactString(farAway, now, AppLanguage::english)).hasMatch());
    // Dereferenced directly because a finite far-future reset time must yield a value. The hour
    // part may have one or two digits, since it is the remainder of a huge day count.
    const QString panel = *ResetCountdownFormatter::panelCountdownValue(farAway, now, AppLanguage::english);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{290,}d [0-9]{1,2}h$")).match(panel).hasMatch())
        << panel.toStdString();
    // Further than a clock can show: no date, rather than a wrapped one.
    EXPECT_EQ(ResetCountdownFormatter::weeklyResetValue(farAway, QTimeZone::utc(), AppLanguage::english), std::nullopt);
    EXPECT_EQ(ResetCountdownFormatter::exactResetValue(farAway, QTimeZone::utc(), AppLanguage::english), std::nullopt);
}

TEST(ResetCountdownFormatterTests, DatesInTheGivenZone) {
    struct Case {
        Date resetsAt;
        QTimeZone timeZone;
        const char *weeklyEnglish;
        const char *weeklyChinese;
        const char *exactEnglish;
        const char *exactChinese;
    };
    const QTimeZone losAngeles("America/Los_Angeles");
    const QTimeZone berlin("Europe/Berlin");
    // Each case pairs one instant and zone with four expected texts: weekday and time for the
    // weekly value, and date, time and GMT offset for the exact value, in each language. The
    // offset carries seconds only when the zone's offset is not a whole minute, and reads plain
    // "GMT" at zero.
    const Case cases[] = {
        {at("2026-03-01T20:00:00Z"), QTimeZone::utc(), "Sun 20:00", "周日 20:00", "Mar 1, 2026 20:00 (GMT)",
         "2026年3月1日 20:00（GMT）"},
        // East of UTC the same moment is already Monday.
        {at("2026-03-01T20:00:00Z"), QTimeZone("Asia/Shanghai"), "Mon 04:00", "周一 04:00",
         "Mar 2, 2026 04:00 (GMT+08:00)", "2026年3月2日 04:00（GMT+08:00）"},
        // West of UTC, on the day clocks go forward: 01:59 standard time, then 03:00 summer time.
        {at("2026-03-08T09:59:59Z"), losAngeles, "Sun 01:59", "周日 01:59", "Mar 8, 2026 01:59 (GMT-08:00)",
         "2026年3月8日 01:59（GMT-08:00）"},
        {at("2026-03-08T10:00:00Z"), losAngeles, "Sun 03:00", "周日 03:00", "Mar 8, 2026 03:00 (GMT-07:00)",
         "2026年3月8日 03:00（GMT-07:00）"},
        // On the day clocks go back, 02:30 comes twice; the zone text tells them apart.
        {at("2026-10-25T00:30:00Z"), berlin, "Sun 02:30", "周日 02:30", "Oct 25, 2026 02:30 (GMT+02:00)",
         "2026年10月25日 02:30（GMT+02:00）"},
        {at("2026-10-25T01:30:00Z"), berlin, "Sun 02:30", "周日 02:30", "Oct 25, 2026 02:30 (GMT+01:00)",
         "2026年10月25日 02:30（GMT+01:00）"},
        // Half-hour offsets, and a new year that has not begun yet west of UTC.
        {at("2026-01-01T00:00:00Z"), QTimeZone("America/St_Johns"), "Wed 20:30", "周三 20:30",
         "Dec 31, 2025 20:30 (GMT-03:30)", "2025年12月31日 20:30（GMT-03:30）"},
        {at("2026-07-04T12:00:00Z"), QTimeZone("Asia/Kolkata"), "Sat 17:30", "周六 17:30",
         "Jul 4, 2026 17:30 (GMT+05:30)", "2026年7月4日 17:30（GMT+05:30）"},
        {at("2026-09-09T09:09:00Z"), QTimeZone(9 * 3600), "Wed 18:09", "周三 18:09", "Sep 9, 2026 18:09 (GMT+09:00)",
         "2026年9月9日 18:09（GMT+09:00）"},
        // Local mean time, before zones were standardised, is offset by seconds too.
        {at("1900-01-01T00:00:00Z"), QTimeZone("Asia/Shanghai"), "Mon 08:05", "周一 08:05",
         "Jan 1, 1900 08:05 (GMT+08:05:43)", "1900年1月1日 08:05（GMT+08:05:43）"},
        {at("1900-01-01T00:00:00Z"), QTimeZone("Africa/Monrovia"), "Sun 23:16", "周日 23:16",
         "Dec 31, 1899 23:16 (GMT-00:43:08)", "1899年12月31日 23:16（GMT-00:43:08）"},
        // Seconds are cut, never rounded up into the next minute.
        {at("2026-03-01T20:00:59Z").addingSeconds(0.9996), QTimeZone::utc(), "Sun 20:00", "周日 20:00",
         "Mar 1, 2026 20:00 (GMT)", "2026年3月1日 20:00（GMT）"},
        {lastOutsideDate, QTimeZone::utc(), "Fri 23:59", "周五 23:59", "Dec 31, 9999 23:59 (GMT)",
         "9999年12月31日 23:59（GMT）"},
        // A zone that cannot be had reads as UTC.
        {at("2026-03-01T20:00:00Z"), QTimeZone(), "Sun 20:00", "周日 20:00", "Mar 1, 2026 20:00 (GMT)",
         "2026年3月1日 20:00（GMT）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Iso8601::format(c.resetsAt).toStdString() + " in " + c.timeZone.id().toStdString());
        // Fails the case outright when the host lacks data for a named zone, since an invalid
        // QTimeZone reads as UTC (see the last case) and would give a misleading mismatch. Only
        // the default-constructed zone, whose id is empty, may be invalid.
        ASSERT_TRUE(c.timeZone.isValid() || c.timeZone.id().isEmpty()) << "time zone data missing";
        EXPECT_EQ(ResetCountdownFormatter::weeklyResetValue(c.resetsAt, c.timeZone, AppLanguage::english),
                  QString::fromUtf8(c.weeklyEnglish));
        EXPECT_EQ(ResetCountdownFormatter::weeklyResetValue(c.resetsAt, c.timeZone, AppLanguage::simplifiedChinese),
                  QString::fromUtf8(c.weeklyChinese));
        EXPECT_EQ(ResetCountdownFormatter::exactResetValue(c.resetsAt, c.timeZone, AppLanguage::english),
                  QString::fromUtf8(c.exactEnglish));
        EXPECT_EQ(ResetCountdownFormatter::exactResetValue(c.resetsAt, c.timeZone, AppLanguage::simplifiedChinese),
                  QString::fromUtf8(c.exactChinese));
    }
}

// Walks seven consecutive days at noon UTC from a Monday, then one date in each month, so every
// weekday and month name appears in both languages.
TEST(ResetCountdownFormatterTests, EveryWeekdayAndMonthName) {
    const char *weekdays[][2] = {{"Mon", "周一"}, {"Tue", "周二"}, {"Wed", "周三"}, {"Thu", "周四"},
                                 {"Fri", "周五"}, {"Sat", "周六"}, {"Sun", "周日"}};
    const Date monday = at("2026-03-02T12:00:00Z");
    for (int day = 0; day < 7; ++day) {
        const Date date = monday.addingSeconds(day * 86400.0);
        EXPECT_EQ(ResetCountdownFormatter::weeklyResetValue(date, QTimeZone::utc(), AppLanguage::english),
                  QString::fromUtf8(weekdays[day][0]) + QStringLiteral(" 12:00"));
        EXPECT_EQ(ResetCountdownFormatter::weeklyResetValue(date, QTimeZone::utc(), AppLanguage::simplifiedChinese),
                  QString::fromUtf8(weekdays[day][1]) + QStringLiteral(" 12:00"));
    }
    const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        // Built from QDateTime rather than parsed, so the month can vary with the loop. The
        // Chinese expectation substitutes the month number into a fixed pattern, while English
        // uses the three-letter name at index month - 1.
        const Date date = Date::fromQDateTime(QDateTime(QDate(2027, month, 5), QTime(6, 7), QTimeZone::utc()));
        EXPECT_EQ(ResetCountdownFormatter::exactResetValue(date, QTimeZone::utc(), AppLanguage::english),
                  QString::fromLatin1(months[month - 1]) + QStringLiteral(" 5, 2027 06:07 (GMT)"));
        EXPECT_EQ(ResetCountdownFormatter::exactResetValue(date, QTimeZone::utc(), AppLanguage::simplifiedChinese),
                  QStringLiteral("2027年%1月5日 06:07（GMT）").arg(month));
    }
}

// The compact and long countdowns show "--" for these inputs, but the weekday and exact values
// give no value for missing, NaN or infinite reset times in every language in
// AppLanguages::allCases.
TEST(ResetCountdownFormatterTests, DatesNeedAResetTimeThatIsFinite) {
    for (const std::optional<Date> &resetsAt :
         {std::optional<Date>(), std::optional<Date>(Date{notANumber}), std::optional<Date>(Date{infinite})}) {
        for (AppLanguage language : AppLanguages::allCases) {
            EXPECT_EQ(ResetCountdownFormatter::weeklyResetValue(resetsAt, QTimeZone::utc(), language), std::nullopt);
            EXPECT_EQ(ResetCountdownFormatter::exactResetValue(resetsAt, QTimeZone::utc(), language), std::nullopt);
        }
    }
}
