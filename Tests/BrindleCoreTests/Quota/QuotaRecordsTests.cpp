/*
 * Checks the quota record types and helpers: turning a used share into a remaining percent, how a
 * passed reset fills a window, where a window starts, field-by-field equality, plan-type names and
 * badges, provider raw values, and assembly of a snapshot from two optional windows. All times are
 * offsets from a fixed `t0`.
 */
#include "BrindleCore/Quota/CodexSnapshotAssembler.h"
#include "BrindleCore/Quota/PlanInfo.h"
#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
const Date t0 = Date::fromSecondsSince1970(1797256524);
}

// The rounding is applied to 100 − used, with halves away from zero, then clamped to 0..100. Used
// 37.5 leaves 62.5 and gives 63; used 99.5 leaves 0.5 and gives 1; used −20 gives 100; used 130
// gives 0.
TEST(QuotaRecordsTests, RemainingPercentRoundsHalvesAwayFromZeroAndClamps) {
    const std::pair<double, int> cases[] = {{37.5, 63}, {62.5, 38}, {-20, 100}, {130, 0},
                                            {0, 100},   {100, 0},   {0.4, 100}, {99.5, 1}};
    for (const auto &[used, remaining] : cases) {
        SCOPED_TRACE(used);
        EXPECT_EQ(remainingPercentFromUsed(used), remaining);
        // Without a reset date, a window gives the same figure at any moment.
        EXPECT_EQ((QuotaWindow{used, std::nullopt, std::nullopt}.remainingPercentAt(t0)), remaining);
    }
}

// A window with 80 used gives 20 one second before its reset and 100 at the reset itself.
TEST(QuotaRecordsTests, AResetTimeAtOrBeforeTheMomentMeansFull) {
    QuotaWindow window{80, t0, 18000};
    EXPECT_EQ(window.remainingPercentAt(t0.addingSeconds(-1)), 20);
    EXPECT_EQ(window.remainingPercentAt(t0), 100);

    QuotaSnapshot snapshot;
    snapshot.remainingPercent = 20;
    snapshot.resetsAt = t0;
    // The snapshot's `remainingPercent` is already a remaining value, and resetDate turns to
    // nullopt once the reset has been reached.
    EXPECT_EQ(snapshot.remainingPercentAt(t0.addingSeconds(-1)), 20);
    EXPECT_EQ(snapshot.resetDate(t0.addingSeconds(-1)), t0);
    EXPECT_EQ(snapshot.remainingPercentAt(t0), 100);
    EXPECT_EQ(snapshot.resetDate(t0), std::nullopt);

    snapshot.resetsAt.reset();
    // With no reset date, the value never refills, even 1e9 seconds later.
    EXPECT_EQ(snapshot.remainingPercentAt(t0.addingSeconds(1e9)), 20);
}

// The start is resetsAt − duration, so 18000 gives t0 − 18000. It is nullopt when the reset is
// missing or the length is missing, zero, negative or infinite.
TEST(QuotaRecordsTests, WindowStartNeedsAResetAndAPositiveFiniteDuration) {
    QuotaSnapshot snapshot;
    snapshot.resetsAt = t0;
    const std::pair<std::optional<double>, std::optional<Date>> cases[] = {
        {18000, t0.addingSeconds(-18000)},
        {0, std::nullopt},
        {-5, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[duration, start] : cases) {
        snapshot.windowDuration = duration;
        EXPECT_EQ(snapshot.windowStartedAt(), start);
    }
    snapshot.resetsAt.reset();
    snapshot.windowDuration = 18000;
    EXPECT_EQ(snapshot.windowStartedAt(), std::nullopt);
}

TEST(QuotaRecordsTests, EqualityComparesEveryField) {
    QuotaSnapshot a{50, t0, t0, 18000, "Pro", "Pro 5X", QuotaWindow{10, std::nullopt, 604800}};
    QuotaSnapshot b = a;
    EXPECT_EQ(a, b);
    // A change inside the nested secondary window is enough to make the snapshots unequal.
    b.secondaryWindow->windowDuration.reset();
    EXPECT_NE(a, b);
    b = a;
    b.planBadgeName = "Pro 20X";
    EXPECT_NE(a, b);
}

// Plan types are trimmed and matched without regard to case. "prolite" maps to Pro with the badge
// Pro 5X, and "pro" to Pro with Pro 20X. The other known types take their own name as the badge,
// and unknown or missing types give nothing.
TEST(QuotaRecordsTests, PlanTypesMapToNameAndBadge) {
    struct Case {
        std::optional<QString> type;
        std::optional<QString> name;
        std::optional<QString> badge;
    };
    const Case cases[] = {
        {"  ProLite\n", "Pro", "Pro 5X"},
        {"PRO", "Pro", "Pro 20X"},
        {"plus", "Plus", "Plus"},
        {"free", "Free", "Free"},
        {"team", "Team", "Team"},
        {"Business", "Business", "Business"},
        {"enterprise", "Enterprise", "Enterprise"},
        {"edu", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.value_or("<none>").toStdString());
        EXPECT_EQ(PlanInfo::normalizedName(c.type), c.name);
        EXPECT_EQ(PlanInfo::normalizedBadgeName(c.type), c.badge);
    }
}

// Raw values must match exactly, including case, and codex is listed first.
TEST(QuotaRecordsTests, ProviderRawValuesAreExact) {
    EXPECT_EQ(QuotaProviders::fromRawValue("codex"), QuotaProvider::codex);
    EXPECT_EQ(QuotaProviders::fromRawValue("claude"), QuotaProvider::claude);
    EXPECT_EQ(QuotaProviders::fromRawValue("Codex"), std::nullopt);
    EXPECT_EQ(QuotaProviders::toRawValue(QuotaProvider::claude), "claude");
    EXPECT_EQ(QuotaProviders::title(QuotaProvider::codex), "Codex");
    EXPECT_EQ(QuotaProviders::allCases[0], QuotaProvider::codex);
}

// The main reading is the window with the least remaining, and a tie goes to the primary. In the
// 40/40 tie the result is remaining 60 with the primary's 18000 length, and the secondary is kept.
// With used 90 against used 10, the secondary leads with remaining 10 and its reset, the primary
// becomes secondaryWindow, and "pro" gives the badge Pro 20X.
TEST(QuotaRecordsTests, AssemblyTakesTheWindowNearestToExhaustionWithTiesToPrimary) {
    const QuotaWindow primary40{40, t0, 18000}, secondary40{40, t0.addingSeconds(9), 604800};
    auto tie = CodexSnapshotAssembler::assemble(primary40, secondary40, std::nullopt, t0);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->remainingPercent, 60);
    EXPECT_EQ(tie->windowDuration, 18000);
    EXPECT_EQ(tie->secondaryWindow, secondary40);

    const QuotaWindow primary10{10, t0, 18000}, secondary90{90, t0.addingSeconds(9), 604800};
    auto later = CodexSnapshotAssembler::assemble(primary10, secondary90, "pro", t0);
    EXPECT_EQ(later->remainingPercent, 10);
    EXPECT_EQ(later->resetsAt, t0.addingSeconds(9));
    EXPECT_EQ(later->secondaryWindow, primary10);
    EXPECT_EQ(later->planBadgeName, "Pro 20X");
    EXPECT_EQ(later->observedAt, t0);

    // A lone secondary becomes the main reading and leaves no secondary window.
    auto onlySecondary = CodexSnapshotAssembler::assemble(std::nullopt, secondary90, std::nullopt, t0);
    EXPECT_EQ(onlySecondary->remainingPercent, 10);
    EXPECT_EQ(onlySecondary->secondaryWindow, std::nullopt);

    // With no windows there is no snapshot, even when a plan is given.
    EXPECT_EQ(CodexSnapshotAssembler::assemble(std::nullopt, std::nullopt, "pro", t0), std::nullopt);
}
