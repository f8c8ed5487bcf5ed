#include "BrindleCore/SessionLog/QuotaResetDetector.h"

#include <gtest/gtest.h>

namespace {
constexpr double fiveHours = 5 * 3600;
const Date start = *Iso8601::parse(u"2026-03-01T10:00:00Z");

// A reading whose cycle began `cycleStart` (none: no reset time) with `remaining` percent left.
QuotaSnapshot reading(std::optional<Date> cycleStart, int remaining) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = remaining;
    snapshot.observedAt = start;
    if (cycleStart) {
        snapshot.resetsAt = cycleStart->addingSeconds(fiveHours);
        snapshot.windowDuration = fiveHours;
    }
    return snapshot;
}

Date at(double secondsAfterStart) { return start.addingSeconds(secondsAfterStart); }
} // namespace

TEST(QuotaResetDetectorTests, AnnouncesANewCycleOnlyAfterTheOldOneWasSeenUsed) {
    struct Step {
        const char *name;
        std::optional<Date> cycleStart;
        int remaining;
        QuotaResetDetection expected;
    };
    const Step steps[] = {
        {"first reading", at(0), 80, {{at(0), true}, std::nullopt}},
        {"jitter of 30 s", at(30), 80, {{at(30), true}, std::nullopt}},
        {"new cycle", at(fiveHours), 100, {{at(fiveHours), false}, at(fiveHours)}},
        {"new cycle used", at(fiveHours), 99, {{at(fiveHours), true}, std::nullopt}},
        {"no reset time", std::nullopt, 99, {{at(fiveHours), true}, std::nullopt}},
        {"cycle start 2 h back", at(fiveHours - 7200), 99, {{at(fiveHours), true}, std::nullopt}},
        {"exactly 60 s later", at(fiveHours + 60), 99, {{at(fiveHours + 60), true}, std::nullopt}},
        {"61 s later", at(fiveHours + 121), 100, {{at(fiveHours + 121), false}, at(fiveHours + 121)}},
        {"unarmed: next cycle was never seen used", at(2 * fiveHours), 70, {{at(2 * fiveHours), true}, std::nullopt}},
    };
    std::optional<QuotaResetNotificationState> state;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QuotaResetDetection detection =
            QuotaResetDetector::evaluate(reading(step.cycleStart, step.remaining), state);
        EXPECT_EQ(detection, step.expected);
        state = detection.state;
    }
}

TEST(QuotaResetDetectorTests, WaitsForACycleStartWhenNoneWasSeen) {
    auto detection = QuotaResetDetector::evaluate(reading(std::nullopt, 90), std::nullopt);
    EXPECT_EQ(detection, (QuotaResetDetection{{std::nullopt, true}, std::nullopt}));
    detection = QuotaResetDetector::evaluate(reading(at(0), 100), detection.state);
    EXPECT_EQ(detection, (QuotaResetDetection{{at(0), true}, std::nullopt}));
    detection = QuotaResetDetector::evaluate(reading(at(fiveHours), 100), detection.state);
    EXPECT_EQ(detection, (QuotaResetDetection{{at(fiveHours), false}, at(fiveHours)}));
}

TEST(QuotaResetDetectorTests, ForgetsACycleStartStoredFarInTheFuture) {
    struct Case {
        const char *name;
        double storedAhead;
        QuotaResetDetection expected;
    };
    const Case cases[] = {
        {"a day ahead is kept", 86400, {{at(86400), true}, std::nullopt}},
        {"more than a day ahead is forgotten", 86401, {{at(0), true}, std::nullopt}},
        {"a year ahead is forgotten", 365 * 86400.0, {{at(0), true}, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QuotaResetNotificationState stored{at(c.storedAhead), true};
        EXPECT_EQ(QuotaResetDetector::evaluate(reading(at(0), 100), stored), c.expected);
    }

    // Once forgotten, the next cycle is announced again.
    const QuotaResetNotificationState wrongClock{at(365 * 86400.0), true};
    const auto first = QuotaResetDetector::evaluate(reading(at(0), 50), wrongClock);
    const auto next = QuotaResetDetector::evaluate(reading(at(fiveHours), 100), first.state);
    EXPECT_EQ(next.cycleStartToNotify, at(fiveHours));
}

TEST(QuotaResetDetectorTests, AMainWindowThatSwitchesBetweenFiveHourAndWeeklyAnnouncesNothing) {
    // After a five-hour reset the weekly window is often the more used one, and later the
    // five-hour one again: the cycle start jumps days back and forth without any reset.
    constexpr double week = 7 * 86400.0;
    auto window = [](Date cycleStart, double length, double observedAfterStart) {
        QuotaSnapshot snapshot;
        snapshot.remainingPercent = 60;
        snapshot.observedAt = at(observedAfterStart);
        snapshot.resetsAt = cycleStart.addingSeconds(length);
        snapshot.windowDuration = length;
        return snapshot;
    };
    auto detection = QuotaResetDetector::evaluate(window(at(0), fiveHours, 3600), std::nullopt);
    detection = QuotaResetDetector::evaluate(window(at(-3 * 86400.0), week, 3700), detection.state);
    EXPECT_EQ(detection.cycleStartToNotify, std::nullopt);
    EXPECT_EQ(detection.state.lastObservedCycleStart, at(0)) << "the stored start never moves backwards";
    detection = QuotaResetDetector::evaluate(window(at(0), fiveHours, 3800), detection.state);
    EXPECT_EQ(detection.cycleStartToNotify, std::nullopt);
}

TEST(QuotaResetDetectorTests, StoredStateIsJsonWithDatesSince2001) {
    EXPECT_EQ(QuotaResetNotificationState({std::nullopt, true}).encode(), QByteArray(R"({"isArmed":true})"));
    EXPECT_EQ(QuotaResetNotificationState({Date::fromSecondsSince2001(794052000.5), false}).encode(),
              QByteArray(R"({"isArmed":false,"lastObservedCycleStart":794052000.5})"));
    const QuotaResetNotificationState state{at(0.125), true};
    EXPECT_EQ(QuotaResetNotificationState::decode(state.encode()), state);

    struct Case {
        const char *json;
        std::optional<QuotaResetNotificationState> expected;
    };
    const Case cases[] = {
        {R"({"isArmed":true})", QuotaResetNotificationState{std::nullopt, true}},
        {R"({"lastObservedCycleStart":null,"isArmed":false})", QuotaResetNotificationState{std::nullopt, false}},
        {R"({"lastObservedCycleStart":0,"isArmed":true,"other":1})",
         QuotaResetNotificationState{Date::fromSecondsSince1970(978307200), true}},
        {R"({"lastObservedCycleStart":794052000})", std::nullopt},
        {R"({"isArmed":1})", std::nullopt},
        {R"({"isArmed":"true"})", std::nullopt},
        {R"({"isArmed":true,"lastObservedCycleStart":"2026-03-01T10:00:00Z"})", std::nullopt},
        {R"({"isArmed":true,"lastObservedCycleStart":false})", std::nullopt},
        {R"([{"isArmed":true}])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(QuotaResetNotificationState::decode(c.json), c.expected);
    }
}
