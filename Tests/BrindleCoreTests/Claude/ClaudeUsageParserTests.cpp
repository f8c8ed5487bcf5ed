/*
 * Tests for ClaudeUsageParser covering four things: sign-in status JSON, usage text from the
 * command line, reset-time phrases, and desktop usage history JSON. The helper at parses a fixed
 * ISO 8601 time. usage wraps cliUsageSnapshot with a default clock and plan. resetOf feeds a
 * single session line and returns only the reset time it produced. Expected values are
 * whole-percent remaining figures and absolute UTC times.
 */
#include "BrindleCore/Claude/ClaudeUsageParser.h"

#include <gtest/gtest.h>

namespace {
// Dereferences the parse result without a check, so every string passed in must be a valid ISO
// 8601 time.
Date at(const char *iso) { return *Iso8601::parse(QString::fromLatin1(iso)); }

const Date december10 = at("2026-12-10T10:00:00Z");

std::optional<QuotaSnapshot> usage(const QString &text, Date now = december10,
                                   const std::optional<QString> &plan = std::nullopt) {
    return ClaudeUsageParser::cliUsageSnapshot(text, now, plan);
}

// The reset time that one session line with `resetText` gives.
std::optional<Date> resetOf(const QString &resetText, Date now) {
    const auto snapshot = usage(QStringLiteral("Current session: 1% used \u00B7 resets ") + resetText, now);
    // A line that fails to parse at all returns a time one second before the epoch. That keeps it
    // apart from nullopt, which means the line parsed but its reset phrase was refused.
    if (!snapshot) return Date::fromSecondsSince1970(-1); // the line itself must always parse
    return snapshot->resetsAt;
}
} // namespace

// A status needs a top-level object whose loggedIn is a real boolean. subscriptionType is read
// case-insensitively, with an optional "claude_" prefix, and mapped to a capitalised plan name. An
// unknown name, a bare "claude_" or a non-string plan still yields a status, just without a plan.
TEST(ClaudeUsageParserTests, ReadsTheSignInStatus) {
    using Status = ClaudeUsageParser::CLIAuthStatus;
    struct Case {
        const char *json;
        std::optional<Status> expected;
    };
    const Case cases[] = {
        {R"({"loggedIn":true,"subscriptionType":"max"})", Status{true, "Max"}},
        {R"({"loggedIn":true,"subscriptionType":"claude_pro"})", Status{true, "Pro"}},
        {R"({"loggedIn":true,"subscriptionType":"TEAM"})", Status{true, "Team"}},
        {R"({"loggedIn":true,"subscriptionType":"Claude_Enterprise"})", Status{true, "Enterprise"}},
        {R"({"loggedIn":true,"subscriptionType":"claude_free","other":[1]})", Status{true, "Free"}},
        {R"({"loggedIn":true,"subscriptionType":"ultra"})", Status{true, std::nullopt}},
        {R"({"loggedIn":true,"subscriptionType":"claude_"})", Status{true, std::nullopt}},
        {R"({"loggedIn":true,"subscriptionType":5})", Status{true, std::nullopt}},
        // What the real tool prints for a new user.
        {R"({"loggedIn":false,"authMethod":"none","apiProvider":"firstParty","loginExpiresAt":null})",
         Status{false, std::nullopt}},
        {R"({"loggedIn":"true"})", std::nullopt},
        {R"({"loggedIn":1})", std::nullopt},
        {R"({"subscriptionType":"max"})", std::nullopt},
        {R"([{"loggedIn":true}])", std::nullopt},
        {"Not logged in", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ClaudeUsageParser::cliAuthStatus(c.json), c.expected);
    }
}

// The session line becomes the primary window: 12% used gives 88 remaining. Its reset is 15:00 on
// the same day because the clock reads 10:00, and its window is 18000 seconds. The all-models
// weekly line becomes the secondary window with 604800 seconds, and the Sonnet-only line is
// ignored. A weekly line on its own is promoted to primary.
TEST(ClaudeUsageParserTests, BuildsTheSnapshotFromBothWindows) {
    const auto snapshot = usage("Claude usage\n"
                                "Current session: 12% used \u00B7 resets 3pm (UTC)\n"
                                "Current week (all models): 40% used \u00B7 resets Dec 18, 10am (UTC)\n"
                                "Current week (Sonnet only): 3% used\n",
                                december10, QStringLiteral("Max"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 88);
    EXPECT_EQ(snapshot->observedAt, december10);
    EXPECT_EQ(snapshot->resetsAt, at("2026-12-10T15:00:00Z"));
    EXPECT_EQ(snapshot->windowDuration, 18000);
    EXPECT_EQ(snapshot->planName, "Max");
    EXPECT_EQ(snapshot->planBadgeName, "Max");
    EXPECT_EQ(snapshot->secondaryWindow, (QuotaWindow{40, at("2026-12-18T10:00:00Z"), 604800}));

    const auto weeklyOnly = usage("Current week (all models): 30% used");
    ASSERT_TRUE(weeklyOnly);
    EXPECT_EQ(weeklyOnly->remainingPercent, 70);
    EXPECT_EQ(weeklyOnly->windowDuration, 604800);
    EXPECT_FALSE(weeklyOnly->secondaryWindow);
    EXPECT_FALSE(weeklyOnly->planName);

    const auto sessionOnly = usage("Current session: 30% used");
    ASSERT_TRUE(sessionOnly);
    EXPECT_EQ(sessionOnly->windowDuration, 18000);
    EXPECT_FALSE(sessionOnly->secondaryWindow);
    EXPECT_FALSE(sessionOnly->resetsAt);
}

TEST(ClaudeUsageParserTests, MatchesLinesLooselyAndTheFirstOfAWindowWins) {
    struct Case {
        QString text;
        // Each case also expects a reset only when hasReset is set.
        std::optional<int> remaining; // of the session window, or the weekly one when alone
        bool hasReset = false;
    };
    // Labels match in any letter case, the blank after the colon is optional, and both · and •
    // separate the reset. 12.5% used gives 88 remaining. A reading above 100, a negative one, a
    // blank before %, or a non-ASCII digit rejects the line. An unreadable reset phrase keeps the
    // percentage but leaves resetsAt empty.
    const Case cases[] = {
        {"   CURRENT SESSION: 5% USED   ", 95},
        {"Current session:5%   used \u2022 resets 3pm (UTC)", 95, true},
        {"current week (ALL MODELS): 12.5% used", 88},
        {"Current session: 0% used", 100},
        {"Current session: 100% used", 0},
        {"Current session: 150% used", std::nullopt},
        {"Current session: 100.5% used", std::nullopt},
        {"Current session: 1000% used", std::nullopt},
        {"Current session: -5% used", std::nullopt},
        {"Current session: 5 % used", std::nullopt},
        {"Current session: \u0665% used", std::nullopt}, // a digit, but not an ASCII one
        {"Current session: 12% used \u00B7 resets whenever", 88, false},
        {"Current session: 12% used \u00B7 resets 15:00 (UTC)", 88, false},
        {"Current session: 20% used\nCurrent session: 90% used \u00B7 resets 3pm (UTC)", 80, false},
        {"Current session: 20% used \u00B7 resets 3pm (UTC)\r\nCurrent session: 90% used", 80, true},
        {QStringLiteral("x\u2028Current session: 7% used\u2029y\u0085z\vw\fv\r"), 93},
        {"Current week (Sonnet only): 3% used", std::nullopt},
        {"Please run /login \u00B7 API Error: 401", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto snapshot = usage(c.text);
        // If presence does not match, ASSERT ends the whole test, so the field checks below only
        // run on a matching snapshot.
        ASSERT_EQ(snapshot.has_value(), c.remaining.has_value());
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->remainingPercent, *c.remaining);
        EXPECT_EQ(snapshot->resetsAt.has_value(), c.hasReset);
    }

    // The weekly line keeps its own first reading while the session line wins the primary.
    const auto both = usage("Current week (all models): 10% used\nCurrent session: 60% used\n"
                            "Current week (all models): 99% used");
    // The session line is primary with 60% used, giving 40. The first weekly line, 10% used, stays
    // as the secondary reading, and the later 99% line does not replace it.
    ASSERT_TRUE(both && both->secondaryWindow);
    EXPECT_EQ(both->remainingPercent, 40);
    EXPECT_EQ(both->secondaryWindow->usedPercent, 10);
}

// Worked examples. PDT is UTC−7, so 3pm becomes 22:00Z. JST 9am becomes 00:00Z, and blanks inside
// the parentheses are trimmed. On the Dec 31 noon clock, "Dec 30 3pm" is 21 hours past and kept.
// Feb 29 pushed into 2029, which has no such day, lands on Feb 28. "Sept" is accepted but "June"
// is refused, as are 24-hour clocks, a missing zone, unknown or malformed zones, and trailing
// words.
TEST(ClaudeUsageParserTests, ReadsResetTimesInTheirZoneAndRollsThemForward) {
    struct Case {
        QString text;
        const char *now;
        std::optional<const char *> expected;
    };
    const Case cases[] = {
        // A clock time alone is today, or tomorrow once more than a minute has passed.
        {"3pm (UTC)", "2026-06-10T15:00:30Z", "2026-06-10T15:00:00Z"},
        {"3pm (UTC)", "2026-06-10T15:01:01Z", "2026-06-11T15:00:00Z"},
        {"9am (UTC)", "2026-12-31T23:00:00Z", "2027-01-01T09:00:00Z"},
        {"12am (UTC)", "2026-06-10T00:00:00Z", "2026-06-10T00:00:00Z"},
        {"12pm (UTC)", "2026-06-10T11:00:00Z", "2026-06-10T12:00:00Z"},
        {"12:45am (UTC)", "2026-06-10T00:10:00Z", "2026-06-10T00:45:00Z"},
        {"  11:05 PM  (UTC) ", "2026-06-10T00:00:00Z", "2026-06-10T23:05:00Z"},
        {"3:30\u202Fpm (UTC)", "2026-06-10T00:00:00Z", "2026-06-10T15:30:00Z"},
        // A month and day, in its forms.
        {"Dec 18 at 3:30pm (UTC)", "2026-12-10T10:00:00Z", "2026-12-18T15:30:00Z"},
        {"Dec. 18 3:30pm (UTC)", "2026-12-10T10:00:00Z", "2026-12-18T15:30:00Z"},
        {"Dec 18, 2026, 3:30pm (UTC)", "2026-12-10T10:00:00Z", "2026-12-18T15:30:00Z"},
        {"Sept 1, 8am (UTC)", "2026-08-30T10:00:00Z", "2026-09-01T08:00:00Z"},
        {"dec 18 3pm (utc)", "2026-12-10T10:00:00Z", std::nullopt}, // zone names keep their case
        // Over the year end: a past month and day moves to next year unless the year is given.
        {"Jan 2, 9am (UTC)", "2026-12-31T12:00:00Z", "2027-01-02T09:00:00Z"},
        {"Jan 2, 2026, 9am (UTC)", "2026-12-31T12:00:00Z", "2026-01-02T09:00:00Z"},
        {"Dec 30 3pm (UTC)", "2026-12-31T12:00:00Z", "2026-12-30T15:00:00Z"}, // within a day: kept
        {"Feb 29, 9am (UTC)", "2028-03-05T00:00:00Z", "2029-02-28T09:00:00Z"},
        // Zones by identifier and by abbreviation; both follow the region's summer time.
        {"3pm (America/New_York)", "2026-07-10T12:00:00Z", "2026-07-10T19:00:00Z"},
        {"3pm (Europe/Berlin)", "2026-01-10T08:00:00Z", "2026-01-10T14:00:00Z"},
        {"3pm (GMT)", "2026-01-10T08:00:00Z", "2026-01-10T15:00:00Z"},
        {"3pm (PST)", "2026-01-10T12:00:00Z", "2026-01-10T23:00:00Z"},
        {"3pm (PDT)", "2026-07-10T12:00:00Z", "2026-07-10T22:00:00Z"},
        {"Jan 10 9am ( JST )", "2026-01-05T00:00:00Z", "2026-01-10T00:00:00Z"},
        // The zone's own date decides "today": 11pm in Los Angeles is already tomorrow in UTC.
        {"11pm (America/Los_Angeles)", "2026-01-11T02:00:00Z", "2026-01-11T07:00:00Z"},
        // A skipped hour moves forward; a repeated one is its first occurrence.
        {"Mar 8, 2:30am (America/New_York)", "2026-03-01T00:00:00Z", "2026-03-08T07:30:00Z"},
        {"Nov 1, 1:30am (America/New_York)", "2026-10-20T00:00:00Z", "2026-11-01T05:30:00Z"},
        // Refused.
        {"Feb 30, 3pm (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"June 5, 3pm (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"Foo 5, 3pm (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"Dec 32, 3pm (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"13pm (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"0am (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"3:60pm (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"15:00 (UTC)", "2026-01-10T00:00:00Z", std::nullopt},
        {"3pm", "2026-01-10T00:00:00Z", std::nullopt},
        {"3pm (Mars/Olympus)", "2026-01-10T00:00:00Z", std::nullopt},
        {"3pm (ABC5)", "2026-01-10T00:00:00Z", std::nullopt},
        {"3pm (../../etc/passwd)", "2026-01-10T00:00:00Z", std::nullopt},
        {"3pm (UTC) tomorrow", "2026-01-10T00:00:00Z", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + c.now);
        // A refused phrase must give nullopt, while a line that failed to parse would give
        // resetOf's pre-epoch time, so the two outcomes cannot be mistaken for each other.
        const auto expected = c.expected ? std::optional<Date>(at(*c.expected)) : std::nullopt;
        EXPECT_EQ(resetOf(c.text, at(c.now)), expected);
    }
}

// Samples carry t in milliseconds, and the newest t wins: 1767229200500 ms is 1767229200.5 s,
// which picks the second sample. Its fh of 30 used gives 70 remaining on the 18000-second window.
// Its sd of 40 becomes the weekly secondary window, which has no reset time.
TEST(ClaudeUsageParserTests, TakesTheNewestDesktopSample) {
    const auto newest = ClaudeUsageParser::desktopHistorySnapshot(R"({"samples":[
        {"t":1767225600000,"u":{"fh":10,"sd":20}},
        {"t":1767229200500,"u":{"fh":30,"sd":40}},
        {"t":1767225601000,"u":{"fh":50}}]})");
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->remainingPercent, 70);
    EXPECT_EQ(newest->observedAt, Date::fromSecondsSince1970(1767229200.5));
    EXPECT_EQ(newest->windowDuration, 18000);
    EXPECT_FALSE(newest->resetsAt);
    EXPECT_FALSE(newest->planName);
    EXPECT_EQ(newest->secondaryWindow, (QuotaWindow{40, std::nullopt, 604800}));

    struct Case {
        const char *json;
        std::optional<int> remaining;
        bool hasSecondary = false;
    };
    // When "u" is missing or not an object, fh and sd are read beside "t". A sample whose t is not
    // a number, or whose value is out of range, is skipped and an older one is used, giving 99
    // from fh 1. A lone valid sd becomes primary with no secondary. 253402300799000 is the largest
    // t accepted here, and one millisecond more, or a negative t, is refused. Any non-object
    // element rejects the whole input.
    const Case cases[] = {
        {R"({"samples":[{"t":5,"u":{"fh":10}},{"t":5,"u":{"fh":90}}]})", 90},         // a tie keeps the first
        {R"({"samples":[{"t":5,"fh":25,"sd":1}]})", 75, true},                        // values beside "t"
        {R"({"samples":[{"t":5,"u":7,"fh":25}]})", 75},                               // "u" not an object
        {R"({"samples":[{"t":5,"u":{"fh":true,"sd":30}}]})", 70},                     // weekly alone
        {R"({"samples":[{"t":5,"u":{"fh":101,"sd":-1}},{"t":4,"u":{"fh":1}}]})", 99}, // out of range
        {R"({"samples":[{"t":"9","u":{"fh":5}},{"t":4,"u":{"fh":1}}]})", 99},         // "t" as text
        {R"({"samples":[{"t":253402300799001,"u":{"fh":5}},{"t":-1,"u":{"fh":5}}]})", std::nullopt},
        {R"({"samples":[{"t":253402300799000,"u":{"fh":0}}]})", 100},
        {R"({"samples":[{"t":5,"u":{"fh":1}},"x"]})", std::nullopt}, // one element not an object
        {R"({"samples":[]})", std::nullopt},
        {R"({"samples":{}})", std::nullopt},
        {R"({"other":[]})", std::nullopt},
        {R"([{"t":5,"u":{"fh":1}}])", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto snapshot = ClaudeUsageParser::desktopHistorySnapshot(c.json);
        ASSERT_EQ(snapshot.has_value(), c.remaining.has_value());
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->remainingPercent, *c.remaining);
        EXPECT_EQ(snapshot->secondaryWindow.has_value(), c.hasSecondary);
    }
}
