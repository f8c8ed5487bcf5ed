/*
 * Checks how a JSON rate-limits response is parsed into a QuotaSnapshot stamped with a given
 * observation time. The parser reads result.rateLimitsByLimitId.codex, or else result.rateLimits
 * when its limitId is exactly "codex", and gives nothing for any other shape. Each window field is
 * checked for type and range. With two windows, the more used one becomes the main reading and the
 * other is kept as the secondary window.
 */
#include "BrindleCore/Quota/AccountRateLimitsParser.h"

#include <gtest/gtest.h>

namespace {
// This value must come back unchanged as observedAt.
const Date observed = Date::fromSecondsSince1970(1797256524);

std::optional<QuotaSnapshot> parse(const char *json) { return AccountRateLimitsParser::snapshot(json, observed); }

// Wraps one record as result.rateLimitsByLimitId.codex inside a response with id 2.
QByteArray byId(const char *record) {
    return QByteArray(R"({"id":2,"result":{"rateLimitsByLimitId":{"codex":)") + record + "}}}";
}
} // namespace

TEST(AccountRateLimitsParserTests, ChoosesTheCodexRecord) {
    // usedPercent 25 gives remaining 75.
    const auto fromById = parse(byId(R"({"primary":{"usedPercent":25}})"));
    ASSERT_TRUE(fromById);
    EXPECT_EQ(fromById->remainingPercent, 75);
    EXPECT_EQ(fromById->observedAt, observed);

    // The by-id map has no codex entry, so the parser falls back to rateLimits whose limitId
    // matches.
    const auto fromRateLimits = parse(
        R"({"result":{"rateLimitsByLimitId":{"other":{}},"rateLimits":{"limitId":"codex","primary":{"usedPercent":10}}}})");
    ASSERT_TRUE(fromRateLimits);
    EXPECT_EQ(fromRateLimits->remainingPercent, 90);

    // All of these are refused: a limitId differing only in case, a missing or numeric limitId, a
    // record whose two windows are null, a result that is an array, an error response, a top-level
    // array, and text that is not JSON.
    const char *refused[] = {
        R"({"result":{"rateLimits":{"limitId":"Codex","primary":{"usedPercent":10}}}})",
        R"({"result":{"rateLimits":{"primary":{"usedPercent":10}}}})",
        R"({"result":{"rateLimits":{"limitId":7,"primary":{"usedPercent":10}}}})",
        R"({"result":{"rateLimitsByLimitId":{"codex":{"primary":null,"secondary":null}}}})",
        R"({"result":[]})",
        R"({"error":{"message":"x"}})",
        R"([1,2])",
        R"(not json)",
    };
    for (const char *json : refused) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(parse(json));
    }
}

// A usedPercent that is not a number makes the whole parse fail. Bad optional fields are dropped
// while the snapshot is kept. resetsAt is kept from 0 through 253402300799, fractions included.
// windowDurationMins is turned into seconds (300 × 60 = 18000) and must be a positive number small
// enough to convert, so 1e300 is dropped.
TEST(AccountRateLimitsParserTests, ChecksEveryWindowField) {
    struct Case {
        const char *window;
        std::optional<int> remaining;
        std::optional<double> resetsAt;
        std::optional<double> duration;
    };
    const Case cases[] = {
        {R"({"usedPercent":true})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"usedPercent":"5"})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"usedPercent":0})", 100, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"resetsAt":-1})", 99, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"resetsAt":253402300800})", 99, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"resetsAt":"1"})", 99, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"resetsAt":0})", 99, 0, std::nullopt},
        {R"({"usedPercent":1,"resetsAt":253402300799})", 99, 253402300799, std::nullopt},
        {R"({"usedPercent":1,"resetsAt":1.25})", 99, 1.25, std::nullopt},
        {R"({"usedPercent":1,"windowDurationMins":300})", 99, std::nullopt, 18000},
        {R"({"usedPercent":1,"windowDurationMins":0})", 99, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"windowDurationMins":-5})", 99, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"windowDurationMins":false})", 99, std::nullopt, std::nullopt},
        {R"({"usedPercent":1,"windowDurationMins":1e300})", 99, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // Each window under test is placed as `primary` of the codex record.
        const auto snapshot = parse(byId((QByteArray(R"({"primary":)") + c.window + "}").constData()));
        // An expected nullopt remaining marks a case where the parse must fail as a whole.
        ASSERT_EQ(snapshot.has_value(), c.remaining.has_value());
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->remainingPercent, *c.remaining);
        EXPECT_EQ(snapshot->resetsAt.has_value(), c.resetsAt.has_value());
        if (c.resetsAt) {
            EXPECT_EQ(snapshot->resetsAt->secondsSince1970, *c.resetsAt);
        }
        EXPECT_EQ(snapshot->windowDuration, c.duration);
    }
}

// The secondary window has 55 used against the primary's 30, so it leads: remaining 45, reset
// 2000, and 10080 minutes × 60 = 604800 seconds. The primary moves to secondaryWindow and still
// holds its used 30. "prolite" becomes the plan "Pro" with the badge "Pro 5X".
TEST(AccountRateLimitsParserTests, MainWindowIsTheMoreUsedOneAndPlanIsNormalised) {
    const auto snapshot = parse(byId(R"({"planType":"prolite",
        "primary":{"usedPercent":30,"resetsAt":1000,"windowDurationMins":300},
        "secondary":{"usedPercent":55,"resetsAt":2000,"windowDurationMins":10080}})"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 45);
    EXPECT_EQ(snapshot->resetsAt, Date::fromSecondsSince1970(2000));
    EXPECT_EQ(snapshot->windowDuration, 604800);
    EXPECT_EQ(snapshot->secondaryWindow, (QuotaWindow{30, Date::fromSecondsSince1970(1000), 18000}));
    EXPECT_EQ(snapshot->planName, "Pro");
    EXPECT_EQ(snapshot->planBadgeName, "Pro 5X");

    // A non-string planType gives no name or badge, but the snapshot is still produced.
    const auto numericPlan = parse(byId(R"({"planType":3,"primary":{"usedPercent":1}})"));
    EXPECT_EQ(numericPlan->planName, std::nullopt);
    EXPECT_EQ(numericPlan->planBadgeName, std::nullopt);
}
