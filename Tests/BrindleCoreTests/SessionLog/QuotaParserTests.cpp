/*
 * Tests QuotaParser, which turns one session-log line into a QuotaSnapshot or refuses it, and its
 * mayHoldRecord byte check. The helpers build a log line around a chosen timestamp and rate_limits
 * value, with the event and payload types made replaceable. Most cases go through the QString
 * overload of snapshot; one goes through the QByteArrayView overload. The last test checks that
 * the byte check and a full parse agree, case by case.
 */
#include "BrindleCore/SessionLog/QuotaParser.h"

#include <gtest/gtest.h>

namespace {
// The timestamp and rate limits are pasted in unquoted, so callers pass JSON text, which lets a
// case hand in a number, null or a malformed string.
QByteArray line(const char *timestamp, const char *rateLimits, const char *eventType = "event_msg",
                const char *payloadType = "token_count") {
    return QByteArray(R"({"timestamp":)") + timestamp + R"(,"type":")" + eventType + R"(","payload":{"type":")" +
           payloadType + R"(","info":null,"rate_limits":)" + rateLimits + "}}";
}

// Wraps a primary window in a rate_limits object whose limit_id is "codex".
QByteArray codexLimits(const char *primary) { return QByteArray(R"({"limit_id":"codex","primary":)") + primary + "}"; }

std::optional<QuotaSnapshot> parse(const QByteArray &text) { return QuotaParser::snapshot(QString::fromUtf8(text)); }
} // namespace

TEST(QuotaParserTests, ReadsACodexTokenCountRecord) {
    // The weekly window (10080 minutes, 40 used) is expected as the main window, giving 100 − 40 =
    // 60 remaining and 10080 × 60 = 604800 s. The five-hour window (300 minutes, so 18000 s)
    // becomes secondaryWindow with its 12.5 used kept as is. The ".250" fraction and the half
    // second in resets_at both survive.
    const auto snapshot = parse(line(R"("2026-03-01T10:00:00.250Z")", R"({"limit_id":"codex","plan_type":"prolite",
        "primary":{"used_percent":12.5,"window_minutes":300,"resets_at":1772370000},
        "secondary":{"used_percent":40,"window_minutes":10080,"resets_at":1772900000.5}})"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->observedAt, Iso8601::parse(u"2026-03-01T10:00:00Z")->addingSeconds(0.25));
    EXPECT_EQ(snapshot->remainingPercent, 60);
    EXPECT_EQ(snapshot->resetsAt, Date::fromSecondsSince1970(1772900000.5));
    EXPECT_EQ(snapshot->windowDuration, 604800.0);
    EXPECT_EQ(snapshot->planName, QStringLiteral("Pro"));
    EXPECT_EQ(snapshot->planBadgeName, QStringLiteral("Pro 5X"));
    ASSERT_TRUE(snapshot->secondaryWindow);
    EXPECT_EQ(snapshot->secondaryWindow->usedPercent, 12.5);
    EXPECT_EQ(snapshot->secondaryWindow->windowDuration, 18000.0);
    EXPECT_EQ(snapshot->secondaryWindow->resetsAt, Date::fromSecondsSince1970(1772370000));

    // The same record reached through escapes, and as bytes.
    const QByteArray escaped =
        R"({"timestamp":"2026-03-01T10:00:00Z","type":"event_msg","payload":{"type":)"
        R"("\u0074oken_count","rate_limits":{"limit_id":"codex","primary":{"used_percent":1}}}})";
    const auto fromEscaped = QuotaParser::snapshot(QByteArrayView(escaped));
    ASSERT_TRUE(fromEscaped);
    EXPECT_EQ(fromEscaped->remainingPercent, 99);
}

TEST(QuotaParserTests, RefusesLinesThatAreNoCodexRecord) {
    const QByteArray primary = R"({"used_percent":10})";
    // In order, the refused cases are: another limit id; the id in a different case; no id; a null
    // primary; null rate limits; the wrong outer type; the wrong payload type; a space instead of
    // T; no zone; a day that does not exist; a numeric timestamp; a null timestamp; no timestamp;
    // a top-level array; cut-off JSON; and empty input.
    const QByteArray refused[] = {
        line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"other","primary":{"used_percent":10}})"),
        line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"Codex","primary":{"used_percent":10}})"),
        line(R"("2026-03-01T10:00:00Z")", R"({"primary":{"used_percent":10}})"),
        line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"codex","primary":null,"secondary":"x"})"),
        line(R"("2026-03-01T10:00:00Z")", "null"),
        line(R"("2026-03-01T10:00:00Z")", codexLimits(primary), "response_item"),
        line(R"("2026-03-01T10:00:00Z")", codexLimits(primary), "event_msg", "agent_message"),
        line(R"("2026-03-01 10:00:00Z")", codexLimits(primary)),
        line(R"("2026-03-01T10:00:00")", codexLimits(primary)),
        line(R"("2026-02-30T10:00:00Z")", codexLimits(primary)),
        line("1772359200", codexLimits(primary)),
        line("null", codexLimits(primary)),
        R"({"type":"event_msg","payload":{"type":"token_count","rate_limits":{"limit_id":"codex","primary":{"used_percent":1}}}})",
        R"(["token_count"])",
        R"({"timestamp":"2026-03-01T10:00:00Z","type":"event_msg","payload":{"type":"token_count")",
        "",
    };
    for (const QByteArray &text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(parse(text));
    }
}

TEST(QuotaParserTests, ChecksEveryWindowField) {
    struct Case {
        const char *window;
        std::optional<int> remaining;
        std::optional<double> resetsAt;
        std::optional<double> duration;
    };
    // An empty remaining means the whole line is refused. A bad resets_at or window_minutes drops
    // only that value. used_percent must be a number: 0 maps to 100 remaining, and 130 maps to 0.
    const Case cases[] = {
        // A boolean used percent is refused like every other mistyped number.
        {R"({"used_percent":true})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"used_percent":"5"})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"resets_at":100})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"used_percent":0})", 100, std::nullopt, std::nullopt},
        {R"({"used_percent":130})", 0, std::nullopt, std::nullopt},
        {R"({"used_percent":1,"resets_at":false})", 99, std::nullopt, std::nullopt},
        {R"({"used_percent":1,"resets_at":-1})", 99, std::nullopt, std::nullopt},
        {R"({"used_percent":1,"resets_at":253402300800})", 99, std::nullopt, std::nullopt},
        {R"({"used_percent":1,"resets_at":253402300799})", 99, 253402300799, std::nullopt},
        {R"({"used_percent":1,"resets_at":0})", 99, 0, std::nullopt},
        {R"({"used_percent":1,"window_minutes":10080})", 99, std::nullopt, 604800},
        {R"({"used_percent":1,"window_minutes":0})", 99, std::nullopt, std::nullopt},
        {R"({"used_percent":1,"window_minutes":true})", 99, std::nullopt, std::nullopt},
        // Longer than the span of epoch seconds: the cycle start would not fit whole seconds.
        {R"({"used_percent":1,"window_minutes":1e300,"resets_at":1772370000})", 99, 1772370000, std::nullopt},
        {R"({"used_percent":1,"window_minutes":4223371680})", 99, std::nullopt, std::nullopt},
        {R"({"used_percent":1,"window_minutes":4223371679})", 99, std::nullopt, 253402300740},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        const auto snapshot = parse(line(R"("2026-03-01T10:00:00Z")", codexLimits(c.window)));
        // A snapshot must exist exactly when the case expects a remaining percent; refused cases
        // stop here.
        ASSERT_EQ(snapshot.has_value(), c.remaining.has_value());
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->remainingPercent, *c.remaining);
        EXPECT_EQ(snapshot->resetsAt.has_value(), c.resetsAt.has_value());
        if (c.resetsAt) {
            EXPECT_EQ(snapshot->resetsAt->secondsSince1970, *c.resetsAt);
        }
        // Compared as optionals, so an unexpected duration fails as surely as a missing one.
        EXPECT_EQ(snapshot->windowDuration, c.duration);
    }

    // A plan_type that is not a string leaves both plan names empty but keeps the snapshot.
    const auto numericPlan =
        parse(line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"codex","plan_type":7,"primary":{"used_percent":1}})"));
    ASSERT_TRUE(numericPlan);
    EXPECT_FALSE(numericPlan->planName);
    EXPECT_FALSE(numericPlan->planBadgeName);
}

TEST(QuotaParserTests, ReadsTimestampsWithAndWithoutFractionsInAnyOffset) {
    const Date moment = *Iso8601::parse(u"2026-03-01T10:00:00Z");
    // The last form is eight hours ahead: 18:00 at +08:00 is 10:00Z, the same moment as the
    // others.
    const char *sameMoment[] = {R"("2026-03-01T10:00:00Z")", R"("2026-03-01T10:00:00.000Z")",
                                R"("2026-03-01T10:00:00+00:00")", R"("2026-03-01T18:00:00+08:00")"};
    for (const char *timestamp : sameMoment) {
        SCOPED_TRACE(timestamp);
        const auto snapshot = parse(line(timestamp, codexLimits(R"({"used_percent":1})")));
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->observedAt, moment);
    }
}

TEST(QuotaParserTests, LinesWhoseBytesRuleOutTheCodexLimitAreRefusedBeforeParsing) {
    // mayHold is the verdict of the byte check and parses that of the full parse; in every case
    // here the two are equal.
    const struct {
        const char *name;
        QByteArray line;
        bool mayHold;
        bool parses;
    } cases[] = {
        {"plain record", line(R"("2026-03-01T10:00:00Z")", codexLimits(R"({"used_percent":1})")), true, true},
        {"another limit", line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"other","primary":{"used_percent":1}})"),
         false, false},
        {"another limit amid terminal escapes",
         line(R"("2026-03-01T10:00:00Z")",
              R"({"limit_id":"other","note":"\u001b[31m\u4e2d","primary":{"used_percent":1}})"),
         false, false},
        {"no marker at all", R"({"type":"response_item","payload":{"text":"codex"}})", false, false},
        // Every letter of the id may be escaped, in either case of hex digit.
        {"escaped c", line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"\u0063odex","primary":{"used_percent":1}})"),
         true, true},
        {"escaped O in capitals",
         line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"c\u006Fdex","primary":{"used_percent":1}})"), true, true},
        {"escaped d", line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"co\u0064ex","primary":{"used_percent":1}})"),
         true, true},
        {"escaped e", line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"cod\u0065x","primary":{"used_percent":1}})"),
         true, true},
        {"escaped x", line(R"("2026-03-01T10:00:00Z")", R"({"limit_id":"code\u0078","primary":{"used_percent":1}})"),
         true, true},
        {"escaped event type",
         R"({"timestamp":"2026-03-01T10:00:00Z","type":"event_msg","payload":{"type":"token\u005fcount",)"
         R"("rate_limits":{"limit_id":"codex","primary":{"used_percent":1}}}})",
         true, true},
        {"an escape cut off at the end", R"({"token_count":"\u006)", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The byte check takes a std::string_view, built from the array's data and its size.
        EXPECT_EQ(QuotaParser::mayHoldRecord(std::string_view(c.line.constData(), std::size_t(c.line.size()))),
                  c.mayHold);
        EXPECT_EQ(parse(c.line).has_value(), c.parses);
    }
}
