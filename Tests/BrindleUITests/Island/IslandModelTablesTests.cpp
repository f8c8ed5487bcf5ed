/*
 * Checks the island's derived views over a StatusPanelModel: task rows with their folding, counts
 * and aggregate statuses, command-line and Claude session rows, UUID and list-height helpers,
 * relative times, quota card heights, and the collapsed ear's widths and quota texts. Each test
 * builds a Fixture whose model reads an in-memory settings store and a clock frozen at one
 * instant. It then feeds the model through updateTasks, updateClaudeSessions or the quota updates
 * before asking the helpers for their output.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Island/CollapsedEar.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandTaskRows.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <gtest/gtest.h>

namespace {

using Status = CodexDesktopThreadStatus;

// Frozen, so relative times and the reset times in readings are measured from one known instant.
class FixedClock final : public Clock {
public:
    Date now() const override { return Date{1'770'000'000}; }
};

// The store and the clock are declared first, so they are constructed before model, which is
// initialised from them.
struct Fixture {
    InMemorySettingsStore store;
    FixedClock clock;
    StatusPanelModel model{store, clock};
};

// Every thread's title is "Thread " plus its id, which the command-line title test relies on.
CodexDesktopThreadSnapshot thread(const QString &id, Status status) {
    CodexDesktopThreadSnapshot snapshot;
    snapshot.id = id;
    snapshot.title = QStringLiteral("Thread ") + id;
    snapshot.status = status;
    return snapshot;
}

CodexDesktopThreadNode node(const QString &id, Status status, std::vector<CodexDesktopThreadNode> children = {}) {
    return CodexDesktopThreadNode{thread(id, status), std::move(children)};
}

CodexCLIProcess process(qint64 pid) {
    CodexCLIProcess result;
    result.pid = pid;
    return result;
}

TaskStatusSnapshot task(const QString &id, TaskExecutionStatus status) {
    TaskStatusSnapshot snapshot;
    snapshot.id = id;
    snapshot.status = status;
    return snapshot;
}

QStringList ids(const QList<IslandTaskRows::Row> &rows) {
    QStringList result;
    for (const auto &row : rows)
        result.append(row.id);
    return result;
}

// The second list passed to updateTasks is left empty here; the clearing test shows that it is the
// full record of threads, apart from the groups shown.
void setThreads(StatusPanelModel &model, const QList<CodexDesktopThreadGroup> &groups,
                const QHash<QString, CodexCLIProcess> &cli = {}, const QList<TaskStatusSnapshot> &tasks = {}) {
    model.updateTasks(tasks, {}, groups, cli, false);
}

// Folded, each group is one row, and a missing parent's orphans sit under one "missing:" row. Even
// so, totalCount already counts every thread: one task, the three nested threads and the two
// orphans. Only the task counts as running, since a thread of unknown status does not.
TEST(IslandTaskRowsTests, FoldedAndUnfoldedTreesCountEveryThread) {
    Fixture f;
    const CodexDesktopThreadGroup tree(
        node("a", Status::ended, {node("b", Status::ended, {node("c", Status::unknown)})}));
    const CodexDesktopThreadGroup orphans(QStringLiteral("gone"),
                                          {node("o", Status::ended, {node("p", Status::ended)})});
    setThreads(f.model, {tree, orphans}, {}, {task("t", TaskExecutionStatus::running)});

    EXPECT_EQ(ids(IslandTaskRows::rows(f.model)), (QStringList{"task:t", "desktop:a", "missing:gone"}));
    EXPECT_EQ(IslandTaskRows::totalCount(f.model), 1 + 3 + 2);
    EXPECT_EQ(IslandTaskRows::runningCount(f.model), 1);

    // Toggling by group id unfolds that group, and its rows then follow depth-first. The root's
    // childCount is 2 because it counts both b and c, although only b is a direct child. Only the
    // group row carries an aggregate status, here unknown, taken from c.
    f.model.toggleDesktopThreadGroup(QStringLiteral("a"));
    f.model.toggleDesktopThreadGroup(QStringLiteral("gone"));
    const auto rows = IslandTaskRows::rows(f.model);
    EXPECT_EQ(ids(rows),
              (QStringList{"task:t", "desktop:a", "desktop:b", "desktop:c", "missing:gone", "desktop:o", "desktop:p"}));
    const auto desktop = [&](int i) { return std::get<IslandTaskRows::DesktopRow>(rows[i].kind); };
    EXPECT_EQ(desktop(1).depth, 0);
    EXPECT_EQ(desktop(1).childCount, 2);
    EXPECT_EQ(desktop(1).aggregateStatus, Status::unknown);
    EXPECT_EQ(desktop(2).depth, 1);
    EXPECT_EQ(desktop(3).depth, 2);
    EXPECT_FALSE(desktop(2).aggregateStatus.has_value());
    EXPECT_EQ(desktop(5).depth, 0); // orphans sit at the top level under their missing parent
    EXPECT_EQ(IslandTaskRows::totalCount(f.model), 6);
}

// Only rows that head a group get a disclosure control: the tree root and the missing-parent row,
// not the nested b or the lone thread z.
TEST(IslandTaskRowsTests, DisclosureOnlyOnGroupRows) {
    Fixture f;
    const CodexDesktopThreadGroup tree(
        node("a", Status::ended, {node("b", Status::ended, {node("c", Status::ended)})}));
    const CodexDesktopThreadGroup orphans(QStringLiteral("gone"),
                                          {node("o", Status::ended, {node("p", Status::ended)})});
    const CodexDesktopThreadGroup lone(node("z", Status::ended));
    setThreads(f.model, {tree, orphans, lone});
    f.model.toggleDesktopThreadGroup(QStringLiteral("a"));
    f.model.toggleDesktopThreadGroup(QStringLiteral("gone"));
    QStringList withDisclosure;
    for (const auto &row : IslandTaskRows::rows(f.model))
        if (IslandTaskRows::showsDisclosure(row)) withDisclosure.append(row.id);
    // The orphan "o" has a child but the list unfolds by group id only: no disclosure of its own.
    EXPECT_EQ(withDisclosure, (QStringList{"desktop:a", "missing:gone"}));
}

// Statuses combine over the whole subtree, with running above unknown above ended, and an empty
// list counts as ended.
TEST(IslandTaskRowsTests, AggregateStatusTable) {
    using Nodes = std::vector<CodexDesktopThreadNode>;
    const struct {
        Nodes nodes;
        Status expected;
    } cases[] = {
        {{}, Status::ended},
        {{node("a", Status::ended, {node("b", Status::ended)})}, Status::ended},
        {{node("a", Status::ended, {node("b", Status::unknown)})}, Status::unknown},
        {{node("a", Status::ended, {node("b", Status::unknown, {node("c", Status::running)})})}, Status::running},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IslandTaskRows::aggregateStatus(c.nodes), c.expected);
}

// Command-line rows come out sorted by key, although B was inserted first. Each is titled with its
// process id when no thread of that id is known, and none of them counts as running.
TEST(IslandTaskRowsTests, CommandLineRowsSortedAndTitled) {
    Fixture f;
    setThreads(f.model, {}, {{"B", process(22)}, {"A", process(11)}});
    const auto rows = IslandTaskRows::rows(f.model);
    ASSERT_EQ(ids(rows), (QStringList{"cli:A", "cli:B"}));
    EXPECT_EQ(std::get<IslandTaskRows::CLIRow>(rows[0].kind).title, "CLI 11");
    EXPECT_EQ(std::get<IslandTaskRows::CLIRow>(rows[1].kind).title, "CLI 22");
    EXPECT_EQ(IslandTaskRows::runningCount(f.model), 0);

    // Once a thread with the same id is on record, the row takes that thread's title. After the
    // thread is gone again, the title is just "CLI", without the pid.
    f.model.updateTasks({}, {thread("A", Status::running)}, {}, {{"A", process(11)}}, false);
    EXPECT_EQ(std::get<IslandTaskRows::CLIRow>(IslandTaskRows::rows(f.model)[0].kind).title, "Thread A");
    f.model.updateTasks({}, {}, {}, {{"A", process(11)}}, false);
    EXPECT_EQ(std::get<IslandTaskRows::CLIRow>(IslandTaskRows::rows(f.model)[0].kind).title, "CLI");
}

// With the Claude provider selected, the rows are the three sessions alone, without the Codex task
// or thread. Only the running session with a desktop origin counts as running: the terminal
// session is also running but is not counted, and d2 is waiting.
TEST(IslandTaskRowsTests, ClaudeSelectedShowsOnlySessionsAndCountsDesktopRunners) {
    Fixture f;
    setThreads(f.model, {CodexDesktopThreadGroup(node("a", Status::running))}, {},
               {task("t", TaskExecutionStatus::running)});
    using S = ClaudeCodeSession;
    f.model.updateClaudeSessions(
        {S{"d1", "one", std::nullopt, Date{1'770'000'000}, S::Status::running, S::DesktopOrigin{"d1"}},
         S{"terminal:9", "two", std::nullopt, Date{1'770'000'000}, S::Status::running, S::TerminalOrigin{process(9)}},
         S{"d2", "three", std::nullopt, Date{1'770'000'000}, S::Status::waiting, S::DesktopOrigin{"d2"}}});
    f.model.selectQuotaProvider(QuotaProvider::claude);
    EXPECT_EQ(ids(IslandTaskRows::rows(f.model)).size(), 3);
    EXPECT_TRUE(ids(IslandTaskRows::rows(f.model)).contains("claude:d1"));
    EXPECT_EQ(IslandTaskRows::totalCount(f.model), 3);
    EXPECT_EQ(IslandTaskRows::runningCount(f.model), 1);
}

// Normalisation trims surrounding whitespace and keeps the letters' case. It rejects blank text,
// non-UUID text and the 32-digit form without hyphens.
TEST(IslandTaskRowsTests, NormalizedUUIDAndListHeight) {
    const struct {
        std::optional<QString> in;
        std::optional<QString> out;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {QStringLiteral("not-a-uuid"), std::nullopt},
        {QStringLiteral(" 0199A5B2-1c2d-4e5f-8a9b-0123456789AB\n"),
         QStringLiteral("0199A5B2-1c2d-4e5f-8a9b-0123456789AB")},
        {QStringLiteral("0199a5b21c2d4e5f8a9b0123456789ab"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IslandTaskRows::normalizedUUID(c.in), c.out);
    // The heights fit 34 per row plus 34, capped at six rows (7 × 34 = 238), with 62 for an empty
    // list.
    EXPECT_EQ(IslandTaskRows::listHeight(0), 62);
    EXPECT_EQ(IslandTaskRows::listHeight(1), 68);
    EXPECT_EQ(IslandTaskRows::listHeight(6), 238);
    EXPECT_EQ(IslandTaskRows::listHeight(9), 238);
}

// Builds a reading at the fixed instant with a five-hour window and, optionally, a weekly window
// whose used percent is 100 minus the given left value. Reset times one hour and one day ahead are
// set only when resets is true.
QuotaSnapshot reading(int fiveHourLeft, std::optional<int> weeklyLeft, bool resets) {
    const Date now{1'770'000'000};
    QuotaSnapshot snapshot;
    snapshot.observedAt = now;
    snapshot.remainingPercent = fiveHourLeft;
    snapshot.windowDuration = 5 * 3600;
    if (resets) snapshot.resetsAt = Date{now.secondsSince1970 + 3600};
    if (weeklyLeft) {
        QuotaWindow weekly;
        weekly.usedPercent = 100 - *weeklyLeft;
        weekly.windowDuration = 7 * 86400;
        if (resets) weekly.resetsAt = Date{now.secondsSince1970 + 86400};
        snapshot.secondaryWindow = weekly;
    }
    return snapshot;
}

// Relative times use the short style. Under a minute, and any time ahead, reads as just now; after
// that come whole minutes and hours ago.
TEST(IslandTaskRowsTests, RowTimesUseTheShortStyle) {
    Fixture f;
    const Date now = f.model.now();
    const AppText en{AppLanguage::english};
    const AppText zh{AppLanguage::simplifiedChinese};
    EXPECT_EQ(IslandTaskRows::relativeTime(f.model, now.addingSeconds(-59), en), "Just now");
    EXPECT_EQ(IslandTaskRows::relativeTime(f.model, now.addingSeconds(30), zh), "刚刚") << "a time ahead is now";
    EXPECT_EQ(IslandTaskRows::relativeTime(f.model, now.addingSeconds(-300), en), "5 min. ago");
    EXPECT_EQ(IslandTaskRows::relativeTime(f.model, now.addingSeconds(-300), zh), "5分钟前");
    EXPECT_EQ(IslandTaskRows::relativeTime(f.model, now.addingSeconds(-2 * 3600), en), "2 hr. ago");
}

// hasClearableDesktopThreads looks at the second list, all threads on record, not at the groups
// shown. An ended thread in that list makes it true, even though the thread's group is absent.
TEST(IslandTaskRowsTests, ClearingCountsEveryThreadOnRecord) {
    Fixture f;
    CodexDesktopThreadSnapshot running = thread(QStringLiteral("a"), Status::running);
    CodexDesktopThreadSnapshot ended = thread(QStringLiteral("b"), Status::ended);
    // Only the running thread's group is on show; the ended one is on record all the same.
    f.model.updateTasks({}, {running, ended}, {CodexDesktopThreadGroup{CodexDesktopThreadNode{running, {}}}}, {},
                        false);
    EXPECT_TRUE(f.model.hasClearableDesktopThreads());
    f.model.updateTasks({}, {running}, {CodexDesktopThreadGroup{CodexDesktopThreadNode{running, {}}}}, {}, false);
    EXPECT_FALSE(f.model.hasClearableDesktopThreads());
}

// Claude's card is 158 high, and 185 with a status text set; the reset forecast does not change
// it. For Codex, a status line plus reset times gives 246. With neither, the expected height is
// written as a sum of parts.
TEST(IslandCardHeightTests, QuotaHeightTable) {
    Fixture f;
    f.model.selectQuotaProvider(QuotaProvider::claude);
    f.model.updateClaude(std::nullopt, QString(), QString(), false);
    EXPECT_EQ(IslandCardHeight::quotaHeight(f.model), 158);
    f.model.updateClaude(std::nullopt, QStringLiteral("读取失败"), QString(), false);
    EXPECT_EQ(IslandCardHeight::quotaHeight(f.model), 185);
    f.model.setShowsResetForecast(true);
    EXPECT_EQ(IslandCardHeight::quotaHeight(f.model), 185); // the forecast line is Codex's only

    f.model.selectQuotaProvider(QuotaProvider::codex);
    f.model.updateCodexStatus(QStringLiteral("已更新"), QString());
    f.model.updateCodexSnapshot(reading(40, 70, true));
    EXPECT_EQ(IslandCardHeight::quotaHeight(f.model), 246);
    f.model.updateCodexStatus(QString(), QString());
    f.model.updateCodexSnapshot(reading(40, 70, false)); // no reset time anywhere: one line
    EXPECT_EQ(IslandCardHeight::quotaHeight(f.model), 15 + 12 + 158 + 23);
    EXPECT_EQ(IslandCardHeight::middleRowHeight(f.model), 208);
}

TEST(CollapsedEarTests, WidthsWindowsAndTexts) {
    // The ear width is half the difference between the two arguments and floors at zero: (340 -
    // 180) / 2 = 80, (240 - 120) / 2 = 60, and 100 against 180 gives 0. The content width is 11
    // less than the ear width, and zero stays zero.
    EXPECT_EQ(CollapsedEar::earWidth(340, 180), 80);
    EXPECT_EQ(CollapsedEar::contentWidth(80), 69);
    EXPECT_EQ(CollapsedEar::earWidth(240, 120), 60);
    EXPECT_EQ(CollapsedEar::contentWidth(60), 49);
    EXPECT_EQ(CollapsedEar::earWidth(100, 180), 0);
    EXPECT_EQ(CollapsedEar::contentWidth(0), 0);

    Fixture f;
    // With no reading, the quota text is a dash and the title says there is no quota.
    EXPECT_EQ(CollapsedEar::quotaText(CollapsedEar::window(f.model, QuotaProvider::codex)), "—");
    EXPECT_EQ(CollapsedEar::title(QuotaProvider::codex, std::nullopt), "Codex 暂无额度");
    f.model.updateCodexSnapshot(reading(42, 70, true));
    const auto window = CollapsedEar::window(f.model, QuotaProvider::codex);
    // The 42% is the five-hour remaining percent taken straight from the reading.
    EXPECT_EQ(CollapsedEar::quotaText(window), "42%");
    EXPECT_EQ(CollapsedEar::title(QuotaProvider::codex, window), "Codex 5小时剩余 42%");

    // The five-hour window wherever the reading has one, even when the reading leads with its
    // weekly window; else the longer window, else the only one.
    constexpr double fiveHours = 5 * 3600, week = 7 * 86400, day = 86400;
    const struct {
        double mainLength;
        std::optional<double> secondLength;
        const char *title;
    } cases[] = {
        {week, fiveHours, "Codex 5小时剩余 70%"}, // the reading leads with its weekly window
        {fiveHours, week, "Codex 5小时剩余 45%"}, {week, std::nullopt, "Codex 本周剩余 45%"},
        {day, week, "Codex 本周剩余 70%"},        {day, std::nullopt, "Codex 额度剩余 45%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QuotaSnapshot snapshot = reading(45, std::nullopt, true);
        snapshot.windowDuration = c.mainLength;
        // The second window reports 30 percent used, so it reads 70 left, while the reading's main
        // window keeps 45 left. The title shows whichever window the rule picks.
        if (c.secondLength) snapshot.secondaryWindow = QuotaWindow{30, Date{1'770'003'600}, *c.secondLength};
        f.model.updateCodexSnapshot(snapshot);
        EXPECT_EQ(CollapsedEar::title(QuotaProvider::codex, CollapsedEar::window(f.model, QuotaProvider::codex)),
                  QString::fromUtf8(c.title));
    }
}

} // namespace
