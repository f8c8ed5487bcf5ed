/*
 * Checks StatusPanelModel over an InMemorySettingsStore or a JsonFileSettingsStore and a
 * FixedClock: what it reads from the store when created, what it writes back, and how it tells
 * listeners about changes. Most tests build a Fixture, whose make() creates the model and connects
 * Receivers to its two content signals. The changed signal fires synchronously on each change.
 * contentChanged and islandContentChanged are queued, and they run once per turn, panel before
 * island, only when finishTurn() processes events. contentChangePending() reports whether such a
 * delivery is waiting. The Claude session tests cover newest-first ordering, a ten-row view and
 * hidden ids kept in the store.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Model = StatusPanelModel;
using Status = ClaudeCodeSession::Status;

// A Clock that returns the Date given at construction, so model.now() stays the same for the whole
// test unless updateNow is called.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date now) : now_(now) {}
    Date now() const override { return now_; }

private:
    Date now_;
};

// The single start time of every test: the fixture clock returns it and reading() stamps it, so
// two readings built with the same percent compare equal.
const Date created{1'770'000'000};

// Sets only the percent and the observation time. reading(40) == reading(40) holds, which the
// snapshot equality checks below depend on.
QuotaSnapshot reading(int percent) {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = percent;
    snapshot.observedAt = created;
    return snapshot;
}

// The id fills the first two fields and the desktop origin. lastActive is the activity time, and
// claudeSessions() lists higher values first, as the clearing test shows with 1000 - i.
ClaudeCodeSession session(const QString &id, Status status, double lastActive) {
    return ClaudeCodeSession{id, id, std::nullopt, Date{lastActive}, status, ClaudeCodeSession::DesktopOrigin{id}};
}

// Lets the queued deliveries of this turn of the event loop run.
void finishTurn() { QCoreApplication::processEvents(); }

// Records the order in which the two content receivers run.
struct Receivers {
    // Receiver names in the order they ran: "panel" for each contentChanged and "island" for each
    // islandContentChanged.
    QStringList calls;
    void install(Model &model) {
        QObject::connect(&model, &Model::contentChanged, [this] { calls.append(QStringLiteral("panel")); });
        QObject::connect(&model, &Model::islandContentChanged, [this] { calls.append(QStringLiteral("island")); });
    }
};

// Holds the store and the clock the model is built on. The model is created only by make(), so a
// test can seed the store first. It is declared after the store and the clock, so it is destroyed
// before them.
struct Fixture {
    InMemorySettingsStore store;
    FixedClock clock{created};
    std::unique_ptr<Model> model;
    Receivers receivers;

    // The model reads the store only here, at construction. Calling make() again replaces the
    // model and connects the same receivers to the new one.
    Model &make() {
        model = std::make_unique<Model>(store, clock);
        receivers.install(*model);
        return *model;
    }
};

// The status text that a fresh model reports for Codex, for Claude and as the combined quota
// status before any reading or status update.
const QString loading = QStringLiteral("正在读取额度…");

} // namespace

// The last check, on keys(), fails if building the model persists any of these defaults into an
// empty store.
TEST(StatusPanelModelTests, AFreshStoreGivesTheInitialValuesAndWritesNothing) {
    Fixture f;
    Model &model = f.make();
    EXPECT_EQ(model.selectedQuotaProvider(), QuotaProvider::codex);
    EXPECT_FALSE(model.islandDual());
    EXPECT_EQ(model.islandDualLeft(), QuotaProvider::codex);
    EXPECT_TRUE(model.hiddenClaudeSessionIDs().isEmpty());
    EXPECT_TRUE(model.expandedDesktopThreadGroupIDs().isEmpty());
    EXPECT_EQ(model.codexLimitStatus(), loading);
    EXPECT_EQ(model.claudeQuotaStatus(), loading);
    EXPECT_EQ(model.quotaStatus(), loading);
    EXPECT_EQ(model.snapshot(), std::nullopt);
    EXPECT_EQ(model.now(), created);
    EXPECT_EQ(model.sleepState(), ManualSleepState::off);
    EXPECT_EQ(model.displayMode(), PanelDisplayMode::menuBar);
    EXPECT_FALSE(model.contentChangePending());
    EXPECT_TRUE(f.store.keys().isEmpty());
}

// Each case seeds both provider keys with the same value. Only the exact lowercase string "claude"
// gives Claude; a missing value, a capitalised spelling, "codex" and an integer all fall back to
// Codex.
TEST(StatusPanelModelTests, StoredChoicesAreReadAtCreation) {
    struct ProviderCase {
        std::optional<SettingsValue> stored;
        QuotaProvider expected;
    };
    const std::vector<ProviderCase> providers = {
        {std::nullopt, QuotaProvider::codex},
        {QStringLiteral("claude"), QuotaProvider::claude},
        {QStringLiteral("Claude"), QuotaProvider::codex},
        {QStringLiteral("codex"), QuotaProvider::codex},
        {qint64(1), QuotaProvider::codex},
    };
    for (const ProviderCase &c : providers) {
        Fixture f;
        if (c.stored) {
            f.store.setValue(DisplaySettings::selectedQuotaProviderKey, *c.stored);
            f.store.setValue(DisplaySettings::islandDualLeftProviderKey, *c.stored);
        }
        Model &model = f.make();
        EXPECT_EQ(model.selectedQuotaProvider(), c.expected);
        EXPECT_EQ(model.islandDualLeft(), c.expected);
    }

    // The dual-island flag reads true for true and for the integer 1, and false for false and for
    // a string.
    for (const auto &[stored, expected] : std::vector<std::pair<SettingsValue, bool>>{
             {true, true}, {false, false}, {qint64(1), true}, {QStringLiteral("island"), false}}) {
        Fixture f;
        f.store.setValue(DisplaySettings::islandDualProvidersKey, stored);
        EXPECT_EQ(f.make().islandDual(), expected);
    }

    Fixture f;
    // Stored out of order on purpose: the model turns the list into a set, so order and position
    // do not matter.
    f.store.setValue(Model::hiddenClaudeSessionIDsKey,
                     QStringList{QStringLiteral("local_b"), QStringLiteral("local_a")});
    // Expanded groups are seeded through TaskStatusStore over the same store, and the model picks
    // them up from there at creation.
    TaskStatusStore(f.store).expandedDesktopThreadGroupIDs.set({QStringLiteral("thread-1")});
    Model &model = f.make();
    EXPECT_EQ(model.hiddenClaudeSessionIDs(), (QSet<QString>{QStringLiteral("local_a"), QStringLiteral("local_b")}));
    EXPECT_EQ(model.expandedDesktopThreadGroupIDs(), QSet<QString>{QStringLiteral("thread-1")});

    Fixture g;
    // A single string under the hidden-ids key is not a list, so nothing counts as hidden.
    g.store.setValue(Model::hiddenClaudeSessionIDsKey, QStringLiteral("local_a"));
    EXPECT_TRUE(g.make().hiddenClaudeSessionIDs().isEmpty());
}

TEST(StatusPanelModelTests, TheForecastFollowsItsStoredSwitchFromTheStart) {
    Fixture f;
    f.store.setValue(DisplaySettings::showsResetForecastKey, true);
    Model &model = f.make();
    // The stored switch is read in the constructor, before any other update reaches the model.
    EXPECT_TRUE(model.showsResetForecast()) << "shown before anything else starts";

    // A page's change shows at once and is published; the model's own change is stored.
    QSignalSpy changed(&model, &Model::changed);
    // Writing through displaySettings() changes the model at once: one changed signal and a queued
    // content delivery.
    model.displaySettings().showsResetForecast.set(false);
    EXPECT_FALSE(model.showsResetForecast());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.contentChangePending());
    // The model's own setter persists the value under the same key.
    model.setShowsResetForecast(true);
    EXPECT_EQ(f.store.boolean(DisplaySettings::showsResetForecastKey), true);
}

// Four updates in one turn give four synchronous changed signals but only one queued
// panel-then-island delivery, and that delivery sees all four changes.
TEST(StatusPanelModelTests, ChangesInOneTurnGiveOneCallOfEachReceiverInOrder) {
    Fixture f;
    Model &model = f.make();
    QSignalSpy changed(&model, &Model::changed);

    model.updateCodexSnapshot(reading(40));
    model.updateClaude(reading(70), QString(), QString(), false);
    model.updateSleep(ManualSleepState::on, QStringLiteral("awake"));
    model.selectQuotaProvider(QuotaProvider::claude);
    EXPECT_TRUE(model.contentChangePending());
    EXPECT_TRUE(f.receivers.calls.isEmpty()); // delivered after the turn, with everything applied
    EXPECT_EQ(changed.count(), 4);            // the views hear of each change at once

    finishTurn();
    EXPECT_EQ(f.receivers.calls, (QStringList{QStringLiteral("panel"), QStringLiteral("island")}));
    EXPECT_FALSE(model.contentChangePending());

    // A turn with no new change delivers nothing, because the first delivery cleared the pending
    // flag.
    finishTurn();
    EXPECT_EQ(f.receivers.calls.size(), 2);

    // A new time on its own queues another delivery, so the calls grow from two to four.
    model.updateNow(created.addingSeconds(60));
    finishTurn();
    EXPECT_EQ(f.receivers.calls.size(), 4);
}

// The extra listeners connect island first, yet each turn still runs every panel listener before
// any island listener. The order follows the signal, not the order of connection.
TEST(StatusPanelModelTests, EveryListenerOfTheContentChangeRunsOncePerTurnAndThePanelsBeforeTheIslands) {
    Fixture f;
    Model &model = f.make();
    QStringList calls;
    QObject::connect(&model, &Model::islandContentChanged, [&] { calls.append(QStringLiteral("island 2")); });
    QObject::connect(&model, &Model::contentChanged, [&] { calls.append(QStringLiteral("panel 2")); });

    for (int turn = 0; turn < 2; ++turn) {
        // Each of the two turns changes both the time and the sleep state, and each yields exactly
        // one panel and one island call per listener.
        model.updateNow(created.addingSeconds(turn));
        model.updateSleep(turn == 0 ? ManualSleepState::on : ManualSleepState::off, QString());
        finishTurn();
    }
    EXPECT_EQ(f.receivers.calls, (QStringList{"panel", "island", "panel", "island"}));
    EXPECT_EQ(calls, (QStringList{"panel 2", "island 2", "panel 2", "island 2"}))
        << "a listener connected later to the island's signal still hears after every panel listener";
}

// updateNow queues a delivery, and the model is then destroyed before the queue runs. Processing
// events afterwards must not call the listener.
TEST(StatusPanelModelTests, ADeliveryQueuedForAModelThatIsGoneDoesNothing) {
    Fixture f;
    int calls = 0;
    QObject::connect(&f.make(), &Model::contentChanged, [&calls] { ++calls; });
    f.model->updateNow(created);
    f.model.reset();
    finishTurn();
    EXPECT_EQ(calls, 0);
}

// Each case starts from a fresh model. The first seven repeat the fresh state, including the
// initial Codex status text and an empty scan, so they neither emit nor queue. The last four
// change state, emit changed once and still queue no content delivery.
TEST(StatusPanelModelTests, UnchangedValuesAndQuietOperationsRequestNoNotification) {
    struct Case {
        const char *name;
        std::function<void(Model &)> operation;
        bool publishes;
    };
    const std::vector<Case> cases = {
        {"same sleep state", [](Model &m) { m.updateSleep(ManualSleepState::off, QString()); }, false},
        {"same reset calendar", [](Model &m) { m.updateResetCalendar(std::nullopt, false); }, false},
        {"same forecast switch", [](Model &m) { m.setShowsResetForecast(false); }, false},
        {"same input tools", [](Model &m) { m.updateInputTools(false, false, 0, false); }, false},
        {"same tasks", [](Model &m) { m.updateTasks({}, {}, {}, {}, false); }, false},
        {"same Codex status", [](Model &m) { m.updateCodexStatus(QStringLiteral("正在读取额度…"), QString()); }, false},
        {"an empty scan", [](Model &m) { m.updateClaudeSessions({}); }, false},
        // These publish but leave the re-measuring to their callers.
        {"new Codex status", [](Model &m) { m.updateCodexStatus(QString(), QString()); }, true},
        {"display mode", [](Model &m) { m.setDisplayMode(PanelDisplayMode::island); }, true},
        {"island layout", [](Model &m) { m.setIslandDual(true); }, true},
        {"island sides", [](Model &m) { m.swapIslandDualSides(); }, true},
    };
    // A new fixture per case keeps one case's writes and signals out of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Model &model = f.make();
        QSignalSpy changed(&model, &Model::changed);
        c.operation(model);
        EXPECT_FALSE(model.contentChangePending());
        EXPECT_EQ(changed.count(), c.publishes ? 1 : 0);
        finishTurn();
        EXPECT_TRUE(f.receivers.calls.isEmpty());
    }
}

// Every case must queue a delivery. Most differ from the fresh state, but updateNow with the same
// time and selecting the provider already chosen count as changes too.
TEST(StatusPanelModelTests, ChangedValuesRequestANotification) {
    const std::vector<std::pair<const char *, std::function<void(Model &)>>> cases = {
        {"sleep detail", [](Model &m) { m.updateSleep(ManualSleepState::off, QStringLiteral("detail")); }},
        {"sync failure", [](Model &m) { m.updateResetCalendar(std::nullopt, true); }},
        {"forecast switch", [](Model &m) { m.setShowsResetForecast(true); }},
        {"key-mapping count", [](Model &m) { m.updateInputTools(false, false, 2, false); }},
        {"completed tasks", [](Model &m) { m.updateTasks({}, {}, {}, {}, true); }},
        {"CLI processes",
         [](Model &m) {
             // A single CLI process entry is enough to differ from the empty map of a fresh model.
             m.updateTasks({}, {}, {}, {{QStringLiteral("s"), CodexCLIProcess{7, QStringLiteral("pts/2")}}}, false);
         }},
        {"unchanged now", [](Model &m) { m.updateNow(created); }},
        {"same provider", [](Model &m) { m.selectQuotaProvider(QuotaProvider::codex); }},
    };
    // Two receiver calls after the turn confirm that one panel and one island delivery ran for the
    // single change.
    for (const auto &[name, operation] : cases) {
        SCOPED_TRACE(name);
        Fixture f;
        Model &model = f.make();
        operation(model);
        EXPECT_TRUE(model.contentChangePending());
        finishTurn();
        EXPECT_EQ(f.receivers.calls.size(), 2);
    }
}

// snapshot() returns only the selected provider's reading and never substitutes the other one.
// Both readings are kept while the selection moves between them.
TEST(StatusPanelModelTests, SnapshotFollowsTheSelectedProvider) {
    Fixture f;
    Model &model = f.make();
    int providerChanges = 0;
    // The check runs inside the emission, so it shows that quotaProviderChanged fires after the
    // selection is updated. The listener is disconnected before the switch back to Codex.
    const QMetaObject::Connection providerListener = QObject::connect(&model, &Model::quotaProviderChanged, [&] {
        ++providerChanges;
        EXPECT_EQ(model.selectedQuotaProvider(), QuotaProvider::claude); // called after the change
    });

    model.updateCodexSnapshot(reading(40));
    EXPECT_EQ(model.snapshot(), reading(40));

    // No Claude reading yet: none, even though Codex has one.
    model.selectQuotaProvider(QuotaProvider::claude);
    EXPECT_EQ(model.snapshot(), std::nullopt);
    EXPECT_EQ(providerChanges, 1);
    EXPECT_EQ(f.store.string(DisplaySettings::selectedQuotaProviderKey), QStringLiteral("claude"));

    // Claude now has a reading, and it becomes the snapshot because Claude is selected. Its status
    // text and stale flag travel with it.
    model.updateClaude(reading(70), QStringLiteral("stale"), QString(), true);
    EXPECT_EQ(model.snapshot(), reading(70));

    // A Codex reading that arrives while Claude is selected updates codexSnapshot() and queues a
    // delivery, even though snapshot() stays the Claude reading.
    model.updateCodexSnapshot(reading(35));
    EXPECT_EQ(model.codexSnapshot(), reading(35));
    EXPECT_EQ(model.snapshot(), reading(70));
    EXPECT_TRUE(model.contentChangePending());

    QObject::disconnect(providerListener);
    model.selectQuotaProvider(QuotaProvider::codex);
    EXPECT_EQ(model.snapshot(), reading(35));
    EXPECT_EQ(f.store.string(DisplaySettings::selectedQuotaProviderKey), QStringLiteral("codex"));
    model.selectQuotaProvider(QuotaProvider::claude);
    EXPECT_EQ(model.snapshot(), reading(70));
    // quotaSnapshot(provider) reads either provider whatever is selected.
    EXPECT_EQ(model.quotaSnapshot(QuotaProvider::codex), reading(35));

    // With nothing to show for Codex the old reading goes too.
    model.selectQuotaProvider(QuotaProvider::codex);
    // nullopt clears the stored Codex reading rather than keeping the last one, so the snapshot
    // becomes empty too.
    model.updateCodexSnapshot(std::nullopt);
    EXPECT_EQ(model.codexSnapshot(), std::nullopt);
    EXPECT_EQ(model.snapshot(), std::nullopt);
}

// With Codex selected and no Codex reading, both the status and the detail are the Codex status
// text, and staleness is false. With Claude selected, all three come from updateClaude's
// arguments.
TEST(StatusPanelModelTests, DerivedTextsAndStalenessFollowTheSelectedProvider) {
    Fixture f;
    Model &model = f.make();
    model.updateCodexStatus(QStringLiteral("读取失败"), QString());
    model.updateClaude(std::nullopt, QStringLiteral("旧数据"), QStringLiteral("Claude detail"), true);

    EXPECT_EQ(model.quotaStatus(), QStringLiteral("读取失败"));
    EXPECT_EQ(model.quotaDetail(), QStringLiteral("读取失败"));
    EXPECT_FALSE(model.quotaStale());

    model.selectQuotaProvider(QuotaProvider::claude);
    EXPECT_EQ(model.quotaStatus(), QStringLiteral("旧数据"));
    EXPECT_EQ(model.quotaDetail(), QStringLiteral("Claude detail"));
    EXPECT_TRUE(model.quotaStale());

    // An empty Claude detail stays empty when Claude is selected.
    model.updateClaude(std::nullopt, QString(), QString(), false);
    EXPECT_EQ(model.quotaDetail(), QString());
}

// Five island calls in all: two swaps, one left-side set and two flag sets. Each writes its key
// and emits islandLayoutChanged, and none queues a content delivery.
TEST(StatusPanelModelTests, IslandOperationsStoreTheirKeysAndCallTheLayoutReceiverOnly) {
    Fixture f;
    Model &model = f.make();
    int layoutChanges = 0;
    QObject::connect(&model, &Model::islandLayoutChanged, [&] { ++layoutChanges; });

    // Starting from the Codex default, a swap puts Claude on the left, and a second swap restores
    // Codex.
    model.swapIslandDualSides();
    EXPECT_EQ(model.islandDualLeft(), QuotaProvider::claude);
    EXPECT_EQ(f.store.string(DisplaySettings::islandDualLeftProviderKey), QStringLiteral("claude"));
    model.swapIslandDualSides();
    EXPECT_EQ(f.store.string(DisplaySettings::islandDualLeftProviderKey), QStringLiteral("codex"));
    model.setIslandDualLeft(QuotaProvider::claude);
    EXPECT_EQ(f.store.string(DisplaySettings::islandDualLeftProviderKey), QStringLiteral("claude"));

    model.setIslandDual(true);
    EXPECT_TRUE(model.islandDual());
    // The flag is stored as a bool value, not as text.
    EXPECT_EQ(f.store.value(DisplaySettings::islandDualProvidersKey), std::optional<SettingsValue>(true));
    model.setIslandDual(false);
    EXPECT_EQ(f.store.value(DisplaySettings::islandDualProvidersKey), std::optional<SettingsValue>(false));

    EXPECT_EQ(layoutChanges, 5);
    finishTurn();
    EXPECT_TRUE(f.receivers.calls.isEmpty());

    // A new model reads back what was chosen.
    Model again(f.store, f.clock);
    EXPECT_EQ(again.islandDualLeft(), QuotaProvider::claude);
    EXPECT_FALSE(again.islandDual());
}

TEST(StatusPanelModelTests, TogglingAThreadGroupSavesTheSetThroughTheTaskStore) {
    Fixture f;
    Model &model = f.make();
    const QString group = QStringLiteral("019a0000-0000-7000-8000-000000000001");

    // Each toggle flips the group's membership and writes the whole set through TaskStatusStore,
    // so a fresh TaskStatusStore view of the store sees it at once.
    model.toggleDesktopThreadGroup(group);
    EXPECT_EQ(model.expandedDesktopThreadGroupIDs(), QSet<QString>{group});
    EXPECT_EQ(TaskStatusStore(f.store).expandedDesktopThreadGroupIDs.value(), QSet<QString>{group});

    model.toggleDesktopThreadGroup(group);
    EXPECT_TRUE(model.expandedDesktopThreadGroupIDs().isEmpty());
    EXPECT_TRUE(TaskStatusStore(f.store).expandedDesktopThreadGroupIDs.value().isEmpty());

    // Both toggles happened in one turn, so they produce a single panel-and-island delivery.
    finishTurn();
    EXPECT_EQ(f.receivers.calls, (QStringList{QStringLiteral("panel"), QStringLiteral("island")}));
}

TEST(StatusPanelModelTests, AThreadGroupOpensAndClosesOverAnUnwritableFileWithoutAWord) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A plain file where the settings folder would be: no write succeeds there, whoever runs the test.
    const QString folder = home.filePath(QStringLiteral("brindle"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder + QStringLiteral("/local.tessmark.brindle.json");
    // The store's path lies under the blocking file, so every write to it fails.
    JsonFileSettingsStore store(path);
    int told = 0;
    // The listener counts reported write failures. Toggling groups must never report one, even
    // though each write fails.
    store.setRefusalListener([&told](const SettingsWriteFailure &) { ++told; });
    FixedClock clock{created};
    Model model(store, clock);
    const QString group = QStringLiteral("019a0000-0000-7000-8000-000000000001");

    // The write is tried and fails, but the model's set still changes.
    model.toggleDesktopThreadGroup(group);
    EXPECT_FALSE(store.lastWriteSucceeded()) << "the file was asked";
    EXPECT_EQ(model.expandedDesktopThreadGroupIDs(), QSet<QString>{group}) << "the group opens all the same";
    EXPECT_EQ(told, 0) << "what a group shows is the program's own, and nobody asked for it";
    model.toggleDesktopThreadGroup(group);
    EXPECT_TRUE(model.expandedDesktopThreadGroupIDs().isEmpty()) << "and closes again";
    // The third toggle leaves the group open, which is the state expected in the file once writes
    // succeed again.
    model.toggleDesktopThreadGroup(group);
    EXPECT_EQ(told, 0);

    // Written with the next change that the file takes.
    ASSERT_TRUE(QFile::remove(folder));
    // With the blocker gone, an unrelated successful write also persists the expanded set the
    // store still holds. A new store on the same path reads the group back.
    ASSERT_TRUE(store.setValue(QStringLiteral("someOtherKey"), true));
    JsonFileSettingsStore again(path);
    EXPECT_EQ(TaskStatusStore(again).expandedDesktopThreadGroupIDs.value(), QSet<QString>{group});
}

TEST(StatusPanelModelTests, ClearingCompletedSessionsHidesTheVisibleOnesAndShowsTheRest) {
    Fixture f;
    Model &model = f.make();
    QList<ClaudeCodeSession> scan;
    // Twelve completed sessions, local_00 to local_11, with activity falling from 1000 to 989.
    for (int i = 0; i < 12; ++i)
        scan.append(session(QStringLiteral("local_%1").arg(i, 2, 10, QLatin1Char('0')), Status::completed, 1000 - i));

    // Only the ten most recent are shown, and a completed visible session makes clearing
    // available.
    model.updateClaudeSessions(scan);
    ASSERT_EQ(model.claudeSessions().size(), 10);
    EXPECT_EQ(model.claudeSessions().front().id, QStringLiteral("local_00")); // newest first
    EXPECT_TRUE(model.canClearClaudeSessions());
    EXPECT_TRUE(model.contentChangePending());

    // Clearing hides the ten visible sessions and stores their ids in ascending order. The two
    // older ones, local_10 and local_11, then move into view.
    model.hideCompletedClaudeSessions();
    ASSERT_EQ(model.claudeSessions().size(), 2);
    EXPECT_EQ(model.claudeSessions().at(0).id, QStringLiteral("local_10"));
    EXPECT_EQ(model.claudeSessions().at(1).id, QStringLiteral("local_11"));
    QStringList firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen.append(QStringLiteral("local_%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(f.store.stringArray(Model::hiddenClaudeSessionIDsKey), firstTen); // sorted ascending

    // A second clear hides the remaining two: twelve stored ids, nothing shown, and clearing is no
    // longer offered.
    model.hideCompletedClaudeSessions();
    EXPECT_TRUE(model.claudeSessions().isEmpty());
    EXPECT_FALSE(model.canClearClaudeSessions());
    EXPECT_EQ(f.store.stringArray(Model::hiddenClaudeSessionIDsKey)->size(), 12);
}

TEST(StatusPanelModelTests, AScanForgetsHiddenIdsThatLeftItAndKeepsActiveSessionsShown) {
    Fixture f;
    f.store.setValue(
        Model::hiddenClaudeSessionIDsKey,
        QStringList{QStringLiteral("local_gone"), QStringLiteral("local_done"), QStringLiteral("local_run")});
    Model &model = f.make();

    const QList<ClaudeCodeSession> scan = {session(QStringLiteral("local_done"), Status::completed, 300),
                                           session(QStringLiteral("local_run"), Status::running, 100)};
    // The scan prunes hidden ids it does not contain: local_gone is dropped and the two-element
    // list is written back.
    model.updateClaudeSessions(scan);
    EXPECT_EQ(model.scannedClaudeSessions(), scan);
    EXPECT_EQ(model.hiddenClaudeSessionIDs(),
              (QSet<QString>{QStringLiteral("local_done"), QStringLiteral("local_run")}));
    EXPECT_EQ(f.store.stringArray(Model::hiddenClaudeSessionIDsKey),
              (QStringList{QStringLiteral("local_done"), QStringLiteral("local_run")}));
    // A hidden session that is still running stays on show.
    ASSERT_EQ(model.claudeSessions().size(), 1);
    EXPECT_EQ(model.claudeSessions().front().id, QStringLiteral("local_run"));
    // The only shown session is running, so nothing can be cleared.
    EXPECT_FALSE(model.canClearClaudeSessions());

    // Everything hidden leaves the scan: an empty list is stored, and a return shows it again.
    model.updateClaudeSessions({});
    EXPECT_EQ(f.store.stringArray(Model::hiddenClaudeSessionIDsKey), QStringList());
    model.updateClaudeSessions(scan);
    EXPECT_EQ(model.claudeSessions().size(), 2);
}

TEST(StatusPanelModelTests, AnUnchangedScanLeavesTheStoreAndTheViewsAlone) {
    Fixture f;
    Model &model = f.make();
    const QList<ClaudeCodeSession> scan = {session(QStringLiteral("local_a"), Status::completed, 300)};
    model.updateClaudeSessions(scan);
    finishTurn();
    // Clearing the recorded calls leaves only what the repeated scan might cause.
    f.receivers.calls.clear();

    QSignalSpy changed(&model, &Model::changed);
    model.updateClaudeSessions(scan);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.contentChangePending());
    // The key was never created, because no session was ever hidden and an unchanged scan writes
    // nothing.
    EXPECT_FALSE(f.store.contains(Model::hiddenClaudeSessionIDsKey)); // nothing was ever hidden
}

// Tasks, threads, groups, CLI processes and the completed flag are compared as a whole: identical
// arguments leave state, signals and the queue untouched.
TEST(StatusPanelModelTests, TaskListsAreReplacedTogetherOnlyWhenOneOfThemDiffers) {
    TaskStatusSnapshot task;
    task.id = QStringLiteral("20260301-090000");
    task.startedAt = created;
    task.status = TaskExecutionStatus::done;
    CodexDesktopThreadSnapshot thread;
    thread.id = QStringLiteral("019a0000-0000-7000-8000-000000000001");
    thread.title = QStringLiteral("Fix the parser");
    thread.startedAt = created;
    thread.lastActiveAt = created;
    const QList<CodexDesktopThreadGroup> groups = {CodexDesktopThreadGroup(CodexDesktopThreadNode{thread, {}})};
    const QHash<QString, CodexCLIProcess> cli = {{thread.id, CodexCLIProcess{4242, QStringLiteral("pts/3")}}};

    Fixture f;
    Model &model = f.make();
    QSignalSpy changed(&model, &Model::changed);
    // The first update differs from the empty fresh state, so every list is replaced and one
    // delivery runs after the turn.
    model.updateTasks({task}, {thread}, groups, cli, true);
    EXPECT_EQ(model.tasks(), QList<TaskStatusSnapshot>{task});
    EXPECT_EQ(model.desktopThreads(), QList<CodexDesktopThreadSnapshot>{thread});
    EXPECT_EQ(model.desktopThreadGroups(), groups);
    EXPECT_EQ(model.cliProcesses(), cli);
    EXPECT_TRUE(model.hasCompletedTasks());
    finishTurn();
    EXPECT_EQ(f.receivers.calls.size(), 2);

    // Repeating identical arguments keeps changed at the single emission from the first update.
    model.updateTasks({task}, {thread}, groups, cli, true);
    EXPECT_FALSE(model.contentChangePending());
    EXPECT_EQ(changed.count(), 1);

    // One entry of the map differing is enough.
    model.updateTasks({task}, {thread}, groups, {{thread.id, CodexCLIProcess{4242, std::nullopt}}}, true);
    EXPECT_TRUE(model.contentChangePending());
    EXPECT_EQ(model.cliProcesses().value(thread.id).tty, std::nullopt);
}
