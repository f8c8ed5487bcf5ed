/*
 * Checks the clock text for a reading time, shown as hours, minutes and seconds in a given zone,
 * with "--:--:--" for a missing or NaN time, and the per-language label that prefixes it. The
 * cases cover a zone ahead of UTC, both edges of a spring-forward change, the repeated hour of a
 * fall-back change and a half-hour offset.
 */
#include "BrindleUI/Formatters/UpdateTimeFormatter.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
Date at(const char *iso) { return *Iso8601::parse(QString::fromLatin1(iso)); }
} // namespace

TEST(UpdateTimeFormatterTests, ClockInTheGivenZone) {
    struct Case {
        std::optional<Date> observedAt;
        QTimeZone timeZone;
        const char *expected;
    };
    const QTimeZone losAngeles("America/Los_Angeles");
    // The 0.9996 case shows that fractional seconds are cut rather than rounded into the next
    // minute. The two Los Angeles fall-back instants an hour apart both read 01:30:00, because the
    // clock text carries no offset to tell them apart.
    const Case cases[] = {
        {std::nullopt, QTimeZone::utc(), "--:--:--"},
        {Date{std::numeric_limits<double>::quiet_NaN()}, QTimeZone::utc(), "--:--:--"},
        {at("2026-03-01T20:00:05Z"), QTimeZone::utc(), "20:00:05"},
        {at("2026-03-01T20:00:59Z").addingSeconds(0.9996), QTimeZone::utc(), "20:00:59"},
        {at("2026-03-01T20:00:05Z"), QTimeZone("Asia/Shanghai"), "04:00:05"},
        {at("2026-03-08T09:59:59Z"), losAngeles, "01:59:59"},
        {at("2026-03-08T10:00:00Z"), losAngeles, "03:00:00"},
        {at("2026-11-01T08:30:00Z"), losAngeles, "01:30:00"},
        {at("2026-11-01T09:30:00Z"), losAngeles, "01:30:00"},
        {at("2026-01-01T00:00:00Z"), QTimeZone("America/St_Johns"), "20:30:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " in " + c.timeZone.id().toStdString());
        // Stops on a zone the host has no data for, instead of comparing local times against a
        // zone that cannot be resolved.
        ASSERT_TRUE(c.timeZone.isValid()) << "time zone data missing";
        EXPECT_EQ(UpdateTimeFormatter::string(c.observedAt, c.timeZone), QString::fromLatin1(c.expected));
    }
}

TEST(UpdateTimeFormatterTests, LabelInBothLanguages) {
    const QTimeZone shanghai("Asia/Shanghai");
    EXPECT_EQ(UpdateTimeFormatter::label(at("2026-03-01T20:00:05Z"), shanghai, AppLanguage::english),
              u"Updated: 04:00:05");
    EXPECT_EQ(UpdateTimeFormatter::label(at("2026-03-01T20:00:05Z"), shanghai, AppLanguage::simplifiedChinese),
              u"更新时间：04:00:05");
    EXPECT_EQ(UpdateTimeFormatter::label(std::nullopt, shanghai, AppLanguage::english), u"Updated: --:--:--");
    EXPECT_EQ(UpdateTimeFormatter::label(std::nullopt, shanghai, AppLanguage::simplifiedChinese),
              u"更新时间：--:--:--");
}
