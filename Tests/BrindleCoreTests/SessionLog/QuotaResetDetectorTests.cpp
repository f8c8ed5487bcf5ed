/*
 * Tests QuotaResetDetector::evaluate, which takes a QuotaSnapshot and the previously stored
 * QuotaResetNotificationState and returns a QuotaResetDetection. The detection holds the next
 * state (last cycle start, armed flag, window length) and, when a reset should be announced, the
 * cycle start to announce. Callers must pass each detection's state back into the next call, as
 * the loops here do. Readings are built directly, parsed from live replies by
 * AccountRateLimitsParser or parsed from session-log lines by QuotaParser. The state's JSON
 * encoding, with dates counted in seconds since 2001, is also covered.
 */
#include "BrindleCore/SessionLog/QuotaResetDetector.h"

#include "BrindleCore/Quota/AccountRateLimitsParser.h"
#include "BrindleCore/SessionLog/QuotaParser.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
// 18000 s, the length of the five-hour window.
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
    // Traced: the start at 0 is adopted and armed at 80 left. A 30 s move updates it without
    // announcing. A start five hours on with 100 left is announced and disarms the state, and 99
    // left re-arms it. No reset time, or a start 2 h back, keeps the stored start. A move of 60 s
    // is followed silently. The next move (121 − 60 = 61 s) with 100 left is announced. The step
    // at 10 h gives no announcement because the state before it was unarmed.
    const Step steps[] = {
        {"first reading", at(0), 80, {{at(0), true, fiveHours}, std::nullopt}},
        {"jitter of 30 s", at(30), 80, {{at(30), true, fiveHours}, std::nullopt}},
        {"new cycle", at(fiveHours), 100, {{at(fiveHours), false, fiveHours}, at(fiveHours)}},
        {"new cycle used", at(fiveHours), 99, {{at(fiveHours), true, fiveHours}, std::nullopt}},
        {"no reset time", std::nullopt, 99, {{at(fiveHours), true, fiveHours}, std::nullopt}},
        {"cycle start 2 h back", at(fiveHours - 7200), 99, {{at(fiveHours), true, fiveHours}, std::nullopt}},
        {"exactly 60 s later", at(fiveHours + 60), 99, {{at(fiveHours + 60), true, fiveHours}, std::nullopt}},
        {"61 s later", at(fiveHours + 121), 100, {{at(fiveHours + 121), false, fiveHours}, at(fiveHours + 121)}},
        {"unarmed: next cycle was never seen used",
         at(2 * fiveHours),
         70,
         {{at(2 * fiveHours), true, fiveHours}, std::nullopt}},
    };
    // Starts with no stored state, as on a first launch.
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
    // With no start seen yet the state is armed and has no start. The first start is adopted
    // without an announcement even at 100 left, and only the cycle after it is announced.
    auto detection = QuotaResetDetector::evaluate(reading(std::nullopt, 90), std::nullopt);
    EXPECT_EQ(detection, (QuotaResetDetection{{std::nullopt, true, std::nullopt}, std::nullopt}));
    detection = QuotaResetDetector::evaluate(reading(at(0), 100), detection.state);
    EXPECT_EQ(detection, (QuotaResetDetection{{at(0), true, fiveHours}, std::nullopt}));
    detection = QuotaResetDetector::evaluate(reading(at(fiveHours), 100), detection.state);
    EXPECT_EQ(detection, (QuotaResetDetection{{at(fiveHours), false, fiveHours}, at(fiveHours)}));
}

TEST(QuotaResetDetectorTests, ForgetsACycleStartStoredFarInTheFuture) {
    struct Case {
        const char *name;
        double storedAhead;
        QuotaResetDetection expected;
    };
    // A stored start at most 86400 s past the reading is kept, with the earlier reading ignored;
    // at 86401 s or more it is replaced by the reading's start.
    const Case cases[] = {
        {"a day ahead is kept", 86400, {{at(86400), true, fiveHours}, std::nullopt}},
        {"more than a day ahead is forgotten", 86401, {{at(0), true, fiveHours}, std::nullopt}},
        {"a year ahead is forgotten", 365 * 86400.0, {{at(0), true, fiveHours}, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QuotaResetNotificationState stored{at(c.storedAhead), true, fiveHours};
        EXPECT_EQ(QuotaResetDetector::evaluate(reading(at(0), 100), stored), c.expected);
    }

    // Once forgotten, the next cycle is announced again.
    const QuotaResetNotificationState wrongClock{at(365 * 86400.0), true, fiveHours};
    // The forgotten state leaves first.state at the reading's start, armed at 50 left, so the
    // reset five hours later is announced normally.
    const auto first = QuotaResetDetector::evaluate(reading(at(0), 50), wrongClock);
    const auto next = QuotaResetDetector::evaluate(reading(at(fiveHours), 100), first.state);
    EXPECT_EQ(next.cycleStartToNotify, at(fiveHours));
}

namespace {
// Five-hour use overtakes weekly use, then the five-hour window resets, which hands the main window
// back to the weekly one: the same readings as a live reply and as a session-log line.
struct Reading {
    double hoursIn; // since the five-hour cycle that the replay starts in
    // Percent used in the five-hour window.
    double fiveHourUsed;
    double fiveHourStart; // hours, the five-hour cycle's start
    // Percent used in the weekly window.
    double weeklyUsed;
};
// The five-hour window leads from 3 h (35 against 32). At 5.2 h it has reset, with 0 used against
// 35 weekly. By 7 h it leads again (40 against 37).
const Reading overtakeAndReset[] = {
    {1, 10, 0, 30}, {3, 35, 0, 32}, {4, 50, 0, 35}, {5.2, 0, 5, 35}, {6, 5, 5, 36}, {7, 40, 5, 37},
};
// The weekly cycle began three days before start, so every reading carries the same weekly reset
// time, four days after start.
constexpr double weekStart = -3 * 86400.0;
constexpr double week = 7 * 86400.0;

QByteArray liveReply(const Reading &r) {
    // A live reply uses camelCase keys and window lengths in minutes, with reset times as whole
    // epoch seconds. The observation time is not in the reply; it is passed to the parser
    // separately.
    return QStringLiteral(R"({"id":2,"result":{"rateLimitsByLimitId":{"codex":{)"
                          R"("primary":{"usedPercent":%1,"resetsAt":%2,"windowDurationMins":300},)"
                          R"("secondary":{"usedPercent":%3,"resetsAt":%4,"windowDurationMins":10080}}}}})")
        .arg(r.fiveHourUsed)
        .arg(at(r.fiveHourStart * 3600 + fiveHours).secondsSince1970, 0, 'f', 0)
        .arg(r.weeklyUsed)
        .arg(at(weekStart + week).secondsSince1970, 0, 'f', 0)
        .toUtf8();
}

QByteArray sessionLogLine(const Reading &r) {
    // A log line carries its observation time as the timestamp, taken from hoursIn.
    return QStringLiteral(R"({"timestamp":"%1","type":"event_msg","payload":{"type":"token_count","rate_limits":{)"
                          R"("limit_id":"codex","primary":{"used_percent":%2,"window_minutes":300,"resets_at":%3},)"
                          R"("secondary":{"used_percent":%4,"window_minutes":10080,"resets_at":%5}}}})")
        .arg(Iso8601::format(at(r.hoursIn * 3600)))
        .arg(r.fiveHourUsed)
        .arg(at(r.fiveHourStart * 3600 + fiveHours).secondsSince1970, 0, 'f', 0)
        .arg(r.weeklyUsed)
        .arg(at(weekStart + week).secondsSince1970, 0, 'f', 0)
        .toUtf8();
}
} // namespace

TEST(QuotaResetDetectorTests, AMainWindowOvertakenAndThenResetIsAnnouncedOnceAtTheRealReset) {
    using Parse = std::function<std::optional<QuotaSnapshot>(const Reading &)>;
    // Both roads must parse every reading and lead to the same announcements and the same final
    // state.
    const std::pair<const char *, Parse> roads[] = {
        {"live",
         [](const Reading &r) { return AccountRateLimitsParser::snapshot(liveReply(r), at(r.hoursIn * 3600)); }},
        {"session log", [](const Reading &r) { return QuotaParser::snapshot(QString::fromUtf8(sessionLogLine(r))); }},
    };
    for (const auto &[name, parse] : roads) {
        SCOPED_TRACE(name);
        std::optional<QuotaResetNotificationState> state;
        std::vector<std::pair<double, Date>> announced;
        for (const Reading &r : overtakeAndReset) {
            const auto snapshot = parse(r);
            ASSERT_TRUE(snapshot);
            const QuotaResetDetection detection = QuotaResetDetector::evaluate(*snapshot, state);
            if (detection.cycleStartToNotify) announced.emplace_back(r.hoursIn, *detection.cycleStartToNotify);
            // Stored and read back between readings, as the application does.
            state = QuotaResetNotificationState::decode(detection.state.encode());
            ASSERT_TRUE(state);
        }
        // Only the real five-hour reset, seen at 5.2 h, is announced; the takeovers at 3 h and 7 h
        // are not.
        const std::vector<std::pair<double, Date>> expected = {{5.2, at(fiveHours)}};
        EXPECT_EQ(announced, expected);
        // Five-hour use overtook weekly use once more in the last reading.
        EXPECT_EQ(state, (QuotaResetNotificationState{at(fiveHours), true, fiveHours}));
    }
}

TEST(QuotaResetDetectorTests, AChangeOfMainWindowReBasesWithoutAnnouncing) {
    // Builds a main window of the given length starting at cycleStart, observed one hour after
    // start.
    auto window = [](Date cycleStart, double length, int remaining) {
        QuotaSnapshot snapshot;
        snapshot.remainingPercent = remaining;
        snapshot.observedAt = at(3600);
        snapshot.resetsAt = cycleStart.addingSeconds(length);
        snapshot.windowDuration = length;
        return snapshot;
    };
    struct Case {
        const char *name;
        QuotaResetNotificationState stored;
        QuotaSnapshot reading;
        QuotaResetDetection expected;
    };
    // When the stored length differs from the reading's, the start is replaced even when it moves
    // back, nothing is announced, and the armed flag follows the reading: 40 left arms it, 100
    // left does not. With no stored length, the old rules apply: a forward move at 100 left is
    // announced and a move back is ignored, though the length is filled in.
    const Case cases[] = {
        {"weekly to five-hour: the start moves days forward",
         {at(weekStart), true, week},
         window(at(0), fiveHours, 40),
         {{at(0), true, fiveHours}, std::nullopt}},
        {"five-hour to weekly: the start moves days back",
         {at(0), true, fiveHours},
         window(at(weekStart), week, 100),
         {{at(weekStart), false, week}, std::nullopt}},
        // Stored before lengths were kept: compared as one window, as it always was.
        {"a state without a length",
         {at(0), true, std::nullopt},
         window(at(fiveHours), fiveHours, 100),
         {{at(fiveHours), false, fiveHours}, at(fiveHours)}},
        {"a state without a length, start 2 h back",
         {at(0), true, std::nullopt},
         window(at(-7200), fiveHours, 90),
         {{at(0), true, fiveHours}, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotaResetDetector::evaluate(c.reading, c.stored), c.expected);
    }
}

// Encoding omits empty fields and writes keys in alphabetical order, so the text can be compared
// exactly.
TEST(QuotaResetDetectorTests, StoredStateIsJsonWithDatesSince2001) {
    EXPECT_EQ(QuotaResetNotificationState({std::nullopt, true, std::nullopt}).encode(),
              QByteArray(R"({"isArmed":true})"));
    EXPECT_EQ(QuotaResetNotificationState({Date::fromSecondsSince2001(794052000.5), false, std::nullopt}).encode(),
              QByteArray(R"({"isArmed":false,"lastObservedCycleStart":794052000.5})"));
    EXPECT_EQ(QuotaResetNotificationState({Date::fromSecondsSince2001(794052000), true, 18000}).encode(),
              QByteArray(R"({"isArmed":true,"lastObservedCycleStart":794052000,"lastObservedWindowLength":18000})"));
    // The fraction must survive the round trip through the seconds-since-2001 encoding.
    const QuotaResetNotificationState state{at(0.125), true, 604800};
    EXPECT_EQ(QuotaResetNotificationState::decode(state.encode()), state);

    struct Case {
        const char *json;
        std::optional<QuotaResetNotificationState> expected;
    };
    // isArmed is required and must be a boolean. The cycle start must be a number or null, with 0
    // meaning 978307200 s since 1970. The length must be a positive number or null. Unknown keys
    // are ignored, and a top-level array, non-JSON text or empty input is refused.
    const Case cases[] = {
        {R"({"isArmed":true})", QuotaResetNotificationState{std::nullopt, true, std::nullopt}},
        {R"({"lastObservedCycleStart":null,"isArmed":false})",
         QuotaResetNotificationState{std::nullopt, false, std::nullopt}},
        {R"({"lastObservedCycleStart":0,"isArmed":true,"other":1})",
         QuotaResetNotificationState{Date::fromSecondsSince1970(978307200), true, std::nullopt}},
        {R"({"lastObservedCycleStart":794052000})", std::nullopt},
        {R"({"isArmed":1})", std::nullopt},
        {R"({"isArmed":"true"})", std::nullopt},
        {R"({"isArmed":true,"lastObservedCycleStart":"2026-03-01T10:00:00Z"})", std::nullopt},
        {R"({"isArmed":true,"lastObservedCycleStart":false})", std::nullopt},
        {R"({"isArmed":true,"lastObservedWindowLength":null})",
         QuotaResetNotificationState{std::nullopt, true, std::nullopt}},
        {R"({"isArmed":false,"lastObservedWindowLength":300.5})",
         QuotaResetNotificationState{std::nullopt, false, 300.5}},
        {R"({"isArmed":true,"lastObservedWindowLength":"18000"})", std::nullopt},
        {R"({"isArmed":true,"lastObservedWindowLength":0})", std::nullopt},
        {R"({"isArmed":true,"lastObservedWindowLength":-18000})", std::nullopt},
        {R"([{"isArmed":true}])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(QuotaResetNotificationState::decode(c.json), c.expected);
    }
}
