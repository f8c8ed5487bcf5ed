/*
 * Drives QuotaResetNotifier with synthetic five-hour readings and watches two outputs: the
 * notifications handed to a notification center and the per-provider state written to a store.
 * Codex state goes to an in-memory store that counts its saves, and Claude state goes to
 * ClaudeQuotaResetStateStore over an in-memory settings store, so the tests can check that the two
 * never mix. Time comes from a ManualScheduler, so a test can move the clock to any point. The
 * expectations show the pattern: a first reading only arms the detector, a later cycle posts one
 * notification, and state is saved only when it changes.
 */
#include "BrindleApp/Quota/QuotaResetNotifier.h"

#include "BrindleApp/Quota/ClaudeQuotaResetStateStore.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "ManualScheduler.h"
#include "NotificationBus.h"
#include "Platform/Fakes/RecordingNotificationCenter.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
// Fixed base for every cycle; the fixture's clock starts three days after it.
const Date start = *Iso8601::parse(u"2026-12-10T10:00:00Z");
constexpr double fiveHours = 5 * 3600;

// A reading whose cycle started at `cycleStart`.
QuotaSnapshot reading(int remaining, Date cycleStart) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = remaining;
    snapshot.observedAt = cycleStart.addingSeconds(3600); // read an hour into the cycle
    // Expected states store resetsAt minus windowDuration, which is the `cycleStart` argument:
    // `reading(80, start)` gives a reset at start plus 18000 s and a state that begins at `start`.
    snapshot.resetsAt = cycleStart.addingSeconds(fiveHours);
    snapshot.windowDuration = fiveHours;
    return snapshot;
}

// Counts its saves so a test can prove that an unchanged state is not written again.
class MemoryStateStore final : public QuotaResetStateStore {
public:
    std::optional<QuotaResetNotificationState> load() const override { return state; }
    void save(const QuotaResetNotificationState &s) override {
        state = s;
        ++saves;
    }
    std::optional<QuotaResetNotificationState> state;
    int saves = 0;
};

class QuotaResetNotifierTests : public ::testing::Test {
protected:
    ManualScheduler clock{start.addingSeconds(3 * 86400)};
    RecordingNotificationCenter center;
    MemoryStateStore codexState;
    InMemorySettingsStore defaults;
    ClaudeQuotaResetStateStore claudeState{defaults};
    // The Codex and Claude paths share one center and one clock but have separate stores.
    QuotaResetNotifier notifier{center, codexState, claudeState, AppText{AppLanguage::english}, clock};
};
} // namespace

TEST_F(QuotaResetNotifierTests, ANewCycleAfterAUsedOneIsAnnouncedOnce) {
    notifier.handleQuotaResetNotification(reading(80, start));
    EXPECT_TRUE(center.posted.isEmpty()) << "the first reading only arms the detector";
    EXPECT_EQ(codexState.state, (QuotaResetNotificationState{start, true, fiveHours}));

    const Date next = start.addingSeconds(fiveHours);
    notifier.handleQuotaResetNotification(reading(100, next));
    notifier.handleQuotaResetNotification(reading(100, next));
    // A cycle start only 30 s later and partly used is not another reset; it moves the stored
    // start on and posts nothing.
    notifier.handleQuotaResetNotification(reading(90, next.addingSeconds(30)));
    ASSERT_EQ(center.posted.size(), 1);
    EXPECT_EQ(center.posted[0],
              (UserNotification{"quota-reset-" + QString::number(qint64(next.secondsSince1970)),
                                "Codex Quota Has Reset", "Your new quota cycle is now active.", std::nullopt, ""}));
    // The middle flag is true in each expectation that follows a reading below 100 % and false
    // after the full reading in the denied case.
    EXPECT_EQ(codexState.state, (QuotaResetNotificationState{next.addingSeconds(30), true, fiveHours}));
    EXPECT_FALSE(claudeState.load()) << "each provider keeps its own state";
}

TEST_F(QuotaResetNotifierTests, AStateThatDoesNotChangeIsNotWrittenAgain) {
    // Every reading of a live source comes through here, every 15 s for the whole run.
    for (int i = 0; i < 3; ++i)
        notifier.handleQuotaResetNotification(reading(80, start));
    // Three identical readings produce one save; the fourth reading starts a new cycle and
    // produces the second save.
    EXPECT_EQ(codexState.saves, 1);
    notifier.handleQuotaResetNotification(reading(100, start.addingSeconds(fiveHours)));
    EXPECT_EQ(codexState.saves, 2);
    EXPECT_EQ(center.posted.size(), 1);

    // A stored value that does not read is replaced, even by the state it would have held.
    defaults.setValue(ClaudeQuotaResetStateStore::key, QByteArray("{}"));
    // "{}" is stored under the Claude key, yet this reading is still written, and it reads back as
    // the state it would have produced.
    notifier.handleClaudeResetNotification(reading(80, start));
    EXPECT_EQ(claudeState.load(), (QuotaResetNotificationState{start, true, fiveHours}));
}

TEST_F(QuotaResetNotifierTests, IdentifiersCarryWholeSecondsAndTextsFollowTheLanguage) {
    // The .9 fraction is dropped from the identifier: 1700000000.9 becomes
    // "quota-reset-1700000000".
    const Date cycleStart = Date::fromSecondsSince1970(1700000000.9);
    // A default AppText gives the Chinese texts.
    const auto chinese = QuotaResetNotifier::codexResetNotification(cycleStart, AppText{});
    EXPECT_EQ(chinese.identifier, "quota-reset-1700000000");
    EXPECT_EQ(chinese.title, "Codex 额度已重置");
    EXPECT_EQ(chinese.body, "新周期额度已经生效。");

    // No AppText is passed, so the Claude text is Chinese whatever the interface language.
    const auto claude = QuotaResetNotifier::claudeResetNotification(cycleStart);
    EXPECT_EQ(claude, (UserNotification{"claude-quota-reset-1700000000", "Claude 额度已重置",
                                        "新的额度周期已开始，可继续使用 Claude。", std::nullopt, ""}));
}

TEST_F(QuotaResetNotifierTests, ClaudeKeepsItsStateAsJsonAndIsAnnouncedInChineseInEveryLanguage) {
    defaults.setValue(ClaudeQuotaResetStateStore::key, QByteArray("not json")); // reads as no state
    notifier.handleClaudeResetNotification(reading(60, start));
    // The stored bytes are exactly `encode()` of the expected state.
    EXPECT_EQ(defaults.data(ClaudeQuotaResetStateStore::key),
              (QuotaResetNotificationState{start, true, fiveHours}.encode()));

    notifier.handleClaudeResetNotification(reading(100, start.addingSeconds(fiveHours)));
    ASSERT_EQ(center.posted.size(), 1);
    EXPECT_EQ(center.posted[0].title, "Claude 额度已重置") << "the interface language here is English";
    EXPECT_TRUE(center.posted[0].identifier.startsWith("claude-quota-reset-"));
    EXPECT_FALSE(codexState.state);
}

TEST_F(QuotaResetNotifierTests, WithNotificationsDeniedTheStateStillMovesOn) {
    center.status = NotificationAuthorization::denied;
    notifier.handleQuotaResetNotification(reading(50, start));
    notifier.handleQuotaResetNotification(reading(100, start.addingSeconds(fiveHours)));
    EXPECT_TRUE(center.posted.isEmpty());
    // Even with posting denied, the state moves to the new cycle, with its flag false.
    EXPECT_EQ(codexState.state, (QuotaResetNotificationState{start.addingSeconds(fiveHours), false, fiveHours}));

    center.status = NotificationAuthorization::authorized;
    notifier.handleQuotaResetNotification(reading(100, start.addingSeconds(fiveHours)));
    EXPECT_TRUE(center.posted.isEmpty()) << "a reset missed while denied is not announced later";
}

TEST_F(QuotaResetNotifierTests, ACycleStartStoredMoreThanADayAheadOfTheClockIsForgotten) {
    // The clock's own allowance is the detector's: a day ahead is kept, more is forgotten.
    struct Case {
        const char *name;
        // How many seconds the stored cycle start lies ahead of the clock.
        double storedAhead;
        bool announced;
    };
    const Case cases[] = {
        {"ten hours ahead: held back", 10 * 3600, false},
        {"exactly a day ahead: held back", 86400, false},
        {"a day and a second ahead: forgotten", 86401, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Date now = start.addingSeconds(3 * 86400);
        clock.setNow(now);
        center.posted.clear();
        // A state that claims a cycle starting in the future, already used.
        codexState.state = QuotaResetNotificationState{now.addingSeconds(c.storedAhead), true, fiveHours};
        // This reading's cycle began an hour before now, so it is older than the stored start and
        // posts nothing.
        notifier.handleQuotaResetNotification(reading(70, now.addingSeconds(-3600)));
        EXPECT_TRUE(center.posted.isEmpty());

        clock.setNow(now.addingSeconds(fiveHours));
        // Five hours later the next cycle begins. It is announced only when the stored start
        // (86401 s ahead) was thrown away; with 86400 s or less, the stored start is still later
        // than the new cycle.
        notifier.handleQuotaResetNotification(reading(100, now.addingSeconds(-3600 + fiveHours)));
        EXPECT_EQ(center.posted.size(), c.announced ? 1 : 0);
    }
}

TEST_F(QuotaResetNotifierTests, PostsTheResetOverTheNotificationService) {
    NotificationBus bus;
    if (!bus.start()) GTEST_SKIP() << "dbus-daemon is not available";
    // A local notifier that shadows the fixture's, posting over the session bus with Chinese
    // texts.
    QuotaResetNotifier notifier(*bus.center, codexState, claudeState, AppText{}, clock);

    notifier.handleQuotaResetNotification(reading(30, start));
    notifier.handleQuotaResetNotification(reading(100, start.addingSeconds(fiveHours)));
    // Posting over the bus is asynchronous, so the event loop runs for up to 5 s until the fake
    // server records the call.
    QTRY_COMPARE_WITH_TIMEOUT(bus.service.calls.size(), 1, 5000);
    const auto &call = bus.service.calls[0];
    EXPECT_EQ(call.applicationName, "Brindle");
    EXPECT_EQ(call.summary, "Codex 额度已重置");
    EXPECT_EQ(call.body, "新周期额度已经生效。");
    EXPECT_TRUE(call.actions.isEmpty()) << "a reset notification opens nothing";
}
