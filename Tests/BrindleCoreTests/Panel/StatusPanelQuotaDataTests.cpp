/*
 * Checks how a QuotaSnapshot becomes status-panel data: sorting window lengths into kinds,
 * building StatusPanelQuotaData from an optional reading at a given moment, ordering two windows
 * and choosing the outer and inner ring windows, and summarising reset times. A fixed `now` and
 * the `reading` helper make every expected date an exact offset from one instant. Each reading is
 * observed 30 seconds before `now` and carries the plan "Pro".
 */
#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelResetSummary.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// A fixed instant, so expected dates never depend on the wall clock.
const Date now = Date::fromSecondsSince1970(1790000000);

// `resetIn` is a signed offset in seconds from `now`, where zero or negative means the reset has
// already come. Passing nullopt leaves `resetsAt` unset, while `duration` is copied as given,
// missing or not.
QuotaSnapshot reading(int percent, std::optional<double> resetIn, std::optional<double> duration) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = percent;
    // The test at the end of the passed-reset case checks this offset.
    snapshot.observedAt = now.addingSeconds(-30);
    if (resetIn) snapshot.resetsAt = now.addingSeconds(*resetIn);
    snapshot.windowDuration = duration;
    snapshot.planName = QStringLiteral("Pro");
    return snapshot;
}

} // namespace

// The bounds are inclusive. fiveHour covers 14400 to 21600 seconds and weekly covers 518400 to
// 691200. One second outside either range, or a missing, infinite or NaN length, gives generic.
TEST(StatusPanelQuotaDataTests, WindowKindsAtTheirBounds) {
    using Kind = StatusPanelQuotaWindowKind;
    const std::vector<std::pair<std::optional<double>, Kind>> cases = {
        {std::nullopt, Kind::generic},
        {std::numeric_limits<double>::infinity(), Kind::generic},
        {std::numeric_limits<double>::quiet_NaN(), Kind::generic},
        {14399, Kind::generic},
        {14400, Kind::fiveHour},
        {18000, Kind::fiveHour},
        {21600, Kind::fiveHour},
        {21601, Kind::generic},
        {518399, Kind::generic},
        {518400, Kind::weekly},
        {604800, Kind::weekly},
        {691200, Kind::weekly},
        {691201, Kind::generic},
    };
    for (const auto &[duration, kind] : cases) {
        // A missing duration shows as -1 in failure output.
        SCOPED_TRACE(duration ? *duration : -1);
        EXPECT_EQ(StatusPanelQuotaWindowKinds::fromWindowDuration(duration), kind);
    }
}

// With no reading, make gives a default-constructed record, and neither ring has a window.
TEST(StatusPanelQuotaDataTests, NoReadingGivesAnEmptyRecord) {
    const StatusPanelQuotaData data = StatusPanelQuotaData::make(std::nullopt, now);
    EXPECT_EQ(data, StatusPanelQuotaData{});
    EXPECT_FALSE(data.outerRingWindow());
    EXPECT_FALSE(data.innerRingWindow());
}

// A reset at exactly `now` counts as passed, so the window shows 100 and loses its date but keeps
// its length. A reset one second ahead keeps both the 30 and the date.
TEST(StatusPanelQuotaDataTests, APassedResetFillsTheWindowAndDropsItsDate) {
    const StatusPanelQuotaData passed = StatusPanelQuotaData::make(reading(30, 0, 18000), now);
    EXPECT_EQ(passed.primaryWindow, (StatusPanelQuotaWindow{100, std::nullopt, 18000}));
    const StatusPanelQuotaData ahead = StatusPanelQuotaData::make(reading(30, 1, 18000), now);
    EXPECT_EQ(ahead.primaryWindow, (StatusPanelQuotaWindow{30, now.addingSeconds(1), 18000}));
    // With only one window, it is the outer ring and the inner ring is empty.
    EXPECT_EQ(ahead.outerRingWindow(), ahead.primaryWindow);
    EXPECT_FALSE(ahead.innerRingWindow());
    EXPECT_EQ(ahead.planName, QStringLiteral("Pro"));
    EXPECT_EQ(ahead.observedAt, now.addingSeconds(-30));
}

// make swaps the windows only when both lengths are known and the leading one is longer.
TEST(StatusPanelQuotaDataTests, TheShorterWindowComesFirstOnlyWhenBothLengthsAreKnown) {
    QuotaSnapshot weeklyFirst = reading(36, 432000, 604800);
    weeklyFirst.secondaryWindow = QuotaWindow{18, now.addingSeconds(7200), 18000};
    const StatusPanelQuotaData swapped = StatusPanelQuotaData::make(weeklyFirst, now);
    // QuotaWindow holds the used share, so 18 used becomes 100 − 18 = 82 remaining. The snapshot's
    // own 36 is already a remaining value and stays 36.
    EXPECT_EQ(swapped.primaryWindow, (StatusPanelQuotaWindow{82, now.addingSeconds(7200), 18000}));
    EXPECT_EQ(swapped.secondaryWindow, (StatusPanelQuotaWindow{36, now.addingSeconds(432000), 604800}));
    // The longer window is the outer ring, whichever window the reading leads with.
    EXPECT_EQ(swapped.outerRingWindow(), swapped.secondaryWindow);
    EXPECT_EQ(swapped.innerRingWindow(), swapped.primaryWindow);

    QuotaSnapshot fiveHourFirst = reading(20, 7200, 18000);
    fiveHourFirst.secondaryWindow = QuotaWindow{40, now.addingSeconds(432000), 604800};
    const StatusPanelQuotaData inOrder = StatusPanelQuotaData::make(fiveHourFirst, now);
    EXPECT_EQ(inOrder.primaryWindow->remainingPercent, 20);
    EXPECT_EQ(inOrder.outerRingWindow(), inOrder.secondaryWindow);
    EXPECT_EQ(inOrder.innerRingWindow(), inOrder.primaryWindow);

    // The leading length is unknown, so there is no swap, even though the second window is the
    // five-hour one.
    QuotaSnapshot unknownLength = reading(36, 432000, std::nullopt);
    unknownLength.secondaryWindow = QuotaWindow{18, now.addingSeconds(-1), 18000};
    const StatusPanelQuotaData kept = StatusPanelQuotaData::make(unknownLength, now);
    EXPECT_EQ(kept.primaryWindow->remainingPercent, 36);
    // The second window's reset has passed: full, and no date.
    EXPECT_EQ(kept.secondaryWindow, (StatusPanelQuotaWindow{100, std::nullopt, 18000}));
}

// The expected summary is a flag plus one line per window. In these cases the flag is true only
// when no window is dated and some window is below 100. Once any window is dated, every window
// gets a line with its kind and its date, or no date.
TEST(StatusPanelQuotaDataTests, ResetSummaries) {
    using Line = StatusPanelResetSummary::Line;
    // 600 seconds after `now`, used as a reset still ahead.
    const Date later = now.addingSeconds(600);
    const StatusPanelQuotaWindow dated{40, later, 18000};
    const StatusPanelQuotaWindow undated{40, std::nullopt, 604800};
    const StatusPanelQuotaWindow full{100, std::nullopt, 18000};
    struct Case {
        const char *name;
        QList<StatusPanelQuotaWindow> windows;
        StatusPanelResetSummary expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, {false, {}}},
        {"full and undated", {full}, {false, {}}},
        {"undated", {undated}, {true, {}}},
        {"undated and full", {undated, full}, {true, {}}},
        {"dated then undated",
         {dated, undated},
         {false, {Line{StatusPanelQuotaWindowKind::fiveHour, later}, Line{StatusPanelQuotaWindowKind::weekly, {}}}}},
    };
    // Each case is labelled by name in failure output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusPanelResetSummary::make(c.windows), c.expected);
    }
}
