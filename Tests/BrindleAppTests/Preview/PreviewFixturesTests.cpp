/*
 * Checks what each named preview state loads into a StatusPanelModel: the model's clock, selected
 * provider, snapshot fields, tasks, threads, sessions and status texts. Each Preview applies one
 * state with PreviewFixtures::apply and then turns the event loop, so assertions read the model
 * after posted work has run. Names that match no state fall back to a default within their family.
 */
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "ManualScheduler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Passed to apply as the caller's current time; the tasks and claude fixtures checked here replace
// it with their own time, while claude-real keeps it.
const Date realNow = Date::fromSecondsSince1970(1800000000);

struct Preview {
    // defaults and scheduler are declared before model, so they exist when the model is built and,
    // with members destroyed in reverse order, outlive it.
    explicit Preview(const QString &state, const QStringList &arguments = {}) {
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        PreviewFixtures::apply(*model, state, arguments, realNow);
        QCoreApplication::processEvents();
    }
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
};

// Fixture time of the tasks state; the resets and task end times below are offsets from it.
const Date codexT = *Iso8601::parse(u"2026-09-22T13:01:00Z");

} // namespace

TEST(PreviewFixturesTests, UnknownNamesAreTheTasksFixture) {
    for (const char *name : {"tasks", "nonsense", ""}) {
        SCOPED_TRACE(name);
        Preview preview(QString::fromLatin1(name));
        const StatusPanelModel &m = *preview.model;
        EXPECT_EQ(PreviewFixtures::normalizedState(QString::fromLatin1(name)), QStringLiteral("tasks"));
        EXPECT_EQ(m.now(), codexT);
        EXPECT_EQ(m.selectedQuotaProvider(), QuotaProvider::codex);
        ASSERT_TRUE(m.snapshot());
        EXPECT_EQ(m.snapshot()->remainingPercent, 36);
        // 432000 s is five days after the fixture time.
        EXPECT_EQ(m.snapshot()->resetsAt, codexT.addingSeconds(432000));
        EXPECT_EQ(m.snapshot()->planBadgeName, QStringLiteral("Pro 20X"));
        EXPECT_FALSE(m.snapshot()->secondaryWindow);
        ASSERT_EQ(m.tasks().size(), 6);
        EXPECT_EQ(m.tasks().at(0).taskName, QStringLiteral("整理项目文档"));
        EXPECT_EQ(m.tasks().at(2).status, TaskExecutionStatus::running);
        EXPECT_EQ(m.tasks().at(3).exitCode, 0);
        EXPECT_EQ(m.tasks().at(3).endedAt, codexT);
        EXPECT_TRUE(m.hasCompletedTasks());
        ASSERT_TRUE(m.resetCalendar()) << "the calendar fixture decodes";
        EXPECT_TRUE(m.showsResetForecast());
        EXPECT_EQ(m.displayMode(), PanelDisplayMode::island);
    }
}

TEST(PreviewFixturesTests, TheCodexStates) {
    Preview missing(QStringLiteral("missing"));
    EXPECT_FALSE(missing.model->snapshot());
    EXPECT_TRUE(missing.model->tasks().isEmpty());
    EXPECT_FALSE(missing.model->resetCalendar());

    Preview empty(QStringLiteral("empty"));
    EXPECT_EQ(empty.model->snapshot()->planBadgeName, QStringLiteral("Pro 5X"));
    EXPECT_TRUE(empty.model->tasks().isEmpty());
    EXPECT_FALSE(empty.model->resetCalendar());

    // The --dual argument goes with this state and the model then reports islandDual; the
    // secondary window's reset is 7200 s, two hours, after the fixture time.
    Preview dual(QStringLiteral("dual"), {QStringLiteral("--dual")});
    EXPECT_EQ(dual.model->snapshot()->secondaryWindow, (QuotaWindow{18, codexT.addingSeconds(7200), 18000}));
    EXPECT_TRUE(dual.model->islandDual());
    EXPECT_EQ(dual.model->islandDualLeft(), QuotaProvider::codex);

    Preview many(QStringLiteral("many"));
    EXPECT_EQ(many.model->tasks().size(), 10);

    Preview completed(QStringLiteral("all-completed"));
    for (const TaskStatusSnapshot &task : completed.model->tasks())
        EXPECT_EQ(task.status, TaskExecutionStatus::done);
    // Done tasks in this state carry neither an end time nor an exit code, unlike the fourth task
    // of the tasks state.
    EXPECT_FALSE(completed.model->tasks().at(0).endedAt);
    EXPECT_FALSE(completed.model->tasks().at(0).exitCode);

    // The tree state fills desktop threads, their groups and CLI processes instead of the task
    // list, and none of this counts as completed tasks.
    Preview tree(QStringLiteral("tree"));
    EXPECT_TRUE(tree.model->tasks().isEmpty());
    EXPECT_EQ(tree.model->desktopThreads().size(), 3);
    EXPECT_EQ(tree.model->desktopThreadGroups().size(), 2);
    EXPECT_EQ(tree.model->cliProcesses().value(QStringLiteral("preview-cli")),
              (CodexCLIProcess{123, QStringLiteral("ttys000")}));
    EXPECT_FALSE(tree.model->hasCompletedTasks());
}

TEST(PreviewFixturesTests, TheClaudeStates) {
    const Date claudeT = *Iso8601::parse(u"2026-09-25T09:31:00Z");
    // The --claude-left argument makes claude the left provider of the dual island.
    Preview live(QStringLiteral("claude"), {QStringLiteral("--claude-left")});
    const StatusPanelModel &m = *live.model;
    EXPECT_EQ(m.selectedQuotaProvider(), QuotaProvider::claude);
    EXPECT_EQ(m.now(), claudeT);
    ASSERT_TRUE(m.snapshot());
    EXPECT_EQ(m.snapshot()->remainingPercent, 85);
    // 16680 s is 4 h 38 min and 383280 s is 4 days 10 h 28 min after the fixture time.
    EXPECT_EQ(m.snapshot()->resetsAt, claudeT.addingSeconds(16680));
    EXPECT_EQ(m.snapshot()->secondaryWindow->resetsAt, claudeT.addingSeconds(383280));
    EXPECT_EQ(m.claudeSessions().size(), 5);
    EXPECT_EQ(m.islandDualLeft(), QuotaProvider::claude);

    // An unknown name of the Claude family is the live Claude fixture, not the tasks one.
    Preview unknown(QStringLiteral("claude-nonsense"));
    EXPECT_EQ(unknown.model->selectedQuotaProvider(), QuotaProvider::claude);
    EXPECT_EQ(unknown.model->snapshot()->remainingPercent, 85);

    Preview stale(QStringLiteral("claude-stale"));
    EXPECT_TRUE(stale.model->quotaStale());
    EXPECT_EQ(stale.model->quotaStatus(), QStringLiteral("数据来自 Claude 桌面记录（较旧）"));
    // The detail repeats the status text and then adds the missing-reset sentence, so a change to
    // the status wording shifts both.
    EXPECT_TRUE(
        stale.model->quotaDetail().startsWith(stale.model->quotaStatus() + QStringLiteral("，尚未获取重置时间。")));
    EXPECT_FALSE(stale.model->snapshot()->planName);
    EXPECT_FALSE(stale.model->snapshot()->secondaryWindow->resetsAt);

    Preview full(QStringLiteral("claude-full"));
    EXPECT_EQ(full.model->snapshot()->remainingPercent, 100);
    EXPECT_FALSE(full.model->snapshot()->resetsAt);

    Preview real(QStringLiteral("claude-real"));
    EXPECT_FALSE(real.model->snapshot());
    EXPECT_EQ(real.model->quotaStatus(), QStringLiteral("正在读取额度…"));
    // claude-real has no fixture time and no reading: the model shows the loading status at the
    // now given to apply.
    EXPECT_EQ(real.model->now(), realNow);
}
