// The refresh around the task controller and the Claude session scan, with the real panel model
// and fakes for the controller, the notifications and the scanner.

#include "BrindleApp/Tasks/TaskRefresh.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "ManualScheduler.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Upper bound for each qWaitFor poll.
constexpr int deadlineMs = 20000;

TaskStatusSnapshot task(const QString &id, TaskExecutionStatus status) {
    TaskStatusSnapshot snapshot;
    snapshot.id = id;
    // The UUID ends with the id's last four characters, so different ids get different sessions.
    snapshot.sessionUUID = "0000aaaa-1111-4222-8333-44445555" + id.right(4);
    snapshot.status = status;
    return snapshot;
}

ClaudeCodeSession terminalSession(qint64 pid) {
    ClaudeCodeSession session;
    session.id = "terminal:" + QString::number(pid);
    session.title = "claude";
    session.status = ClaudeCodeSession::Status::running;
    session.origin = ClaudeCodeSession::TerminalOrigin{CodexCLIProcess{pid, QString("pts/1")}};
    return session;
}

// The collaborators are recording fakes: each check parks its completion in pendingChecks for the
// test to fire, and each scan blocks on a semaphore, so a test decides when it ends.
class TaskRefreshTests : public ::testing::Test {
protected:
    void SetUp() override {
        TaskRefresh::Collaborators collaborators;
        collaborators.check = [this](TaskStatusController::Completion completion) {
            pendingChecks.append(std::move(completion));
        };
        collaborators.model = &model;
        collaborators.notifyCompletion = [this](const TaskStatusSnapshot &task) { announced.append(task.id); };
        collaborators.onRunningTasks = [this](bool running) { runningReports.append(running); };
        // The scan runs off the main thread (the test waits while it blocks), hence the atomic
        // counter; the shared Scan is captured by value so that a scan still running cannot
        // outlive it.
        collaborators.scanClaudeSessions = [scan = scan](Date) {
            ++scan->started;
            scan->gate.acquire();
            return QList<ClaudeCodeSession>{terminalSession(7)};
        };
        collaborators.clock = &clock;
        refresh = std::make_unique<TaskRefresh>(std::move(collaborators));
    }

    struct Scan {
        std::atomic<int> started{0};
        QSemaphore gate;
    };

    InMemorySettingsStore defaults;
    ManualScheduler clock;
    StatusPanelModel model{defaults, clock};
    std::shared_ptr<Scan> scan = std::make_shared<Scan>();
    QList<TaskStatusController::Completion> pendingChecks;
    QStringList announced;
    QList<bool> runningReports;
    std::unique_ptr<TaskRefresh> refresh;
};

TEST_F(TaskRefreshTests, AResultReachesTheModelOnlyWhenItDiffersButFinishedTasksAreAlwaysAnnounced) {
    TaskStatusController::Result result;
    result.tasks = {task("20260101-000001", TaskExecutionStatus::running)};
    result.hasRunningTasks = true;
    QSignalSpy changes(&model, &StatusPanelModel::changed);

    refresh->refreshTaskStatuses();
    ASSERT_EQ(pendingChecks.size(), 1);
    // The first result differs from the empty model, so one change signal is emitted.
    pendingChecks.takeFirst()(result);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model.tasks(), result.tasks);

    // The same lists again, now with a task to announce: the model stays as it is.
    result.completedTasks = {task("20251231-000002", TaskExecutionStatus::done),
                             task("20251231-000003", TaskExecutionStatus::failed)};
    // Same task list and flags, now with completed tasks: both are announced in order while the
    // model emits nothing.
    refresh->refreshTaskStatuses();
    pendingChecks.takeFirst()(result);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(announced, (QStringList{"20251231-000002", "20251231-000003"}));

    // Only the clearable flag differs: all five fields are written.
    result.completedTasks.clear();
    // Only these flags differ from the previous result, and the model emits a second change.
    result.hasCompletedTasks = true;
    result.hasRunningTasks = false;
    refresh->refreshTaskStatuses();
    pendingChecks.takeFirst()(result);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(model.hasCompletedTasks());
    // onRunningTasks hears hasRunningTasks on every check, whether or not the model changed.
    EXPECT_EQ(runningReports, (QList<bool>{true, true, false}));
}

TEST_F(TaskRefreshTests, ActionResultsOnlyUpdateTheModel) {
    TaskStatusController::Result result;
    result.tasks = {task("20260101-000001", TaskExecutionStatus::done)};
    result.completedTasks = result.tasks;
    // The action completion updates the model but neither announces completed tasks nor reports
    // running ones.
    refresh->actionCompletion()(result);
    EXPECT_EQ(model.tasks(), result.tasks);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(runningReports.isEmpty());

    // A completion that outlives the refresh does nothing.
    const auto late = refresh->actionCompletion();
    // With the refresh gone, the completion kept in late leaves the model as it was.
    refresh.reset();
    late(TaskStatusController::Result{});
    EXPECT_EQ(model.tasks(), result.tasks);
}

TEST_F(TaskRefreshTests, ClaudeSessionsAreScannedOneAtATimeAndOnlyWhileClaudeIsSelected) {
    // Preloaded to show that a refresh with Codex selected leaves the Claude list alone.
    model.updateClaudeSessions({terminalSession(1)});
    refresh->refresh();
    EXPECT_EQ(scan->started, 0) << "Codex selected: the Claude list keeps its last value";
    EXPECT_FALSE(refresh->isScanningClaudeSessions());

    model.selectQuotaProvider(QuotaProvider::claude);
    // With Claude selected, a refresh starts a scan that blocks on the gate.
    refresh->refresh();
    EXPECT_TRUE(refresh->isScanningClaudeSessions());
    // Neither a further refresh nor refreshClaudeSessions starts a second scan while the first is
    // still blocked.
    refresh->refresh();
    refresh->refreshClaudeSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan->started == 1; }, deadlineMs));
    scan->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresh->isScanningClaudeSessions(); }, deadlineMs));
    EXPECT_EQ(scan->started, 1) << "no second scan while one runs";
    // The model takes the scan's result, replacing the preloaded terminalSession(1).
    EXPECT_EQ(model.claudeSessions(), QList<ClaudeCodeSession>{terminalSession(7)});

    // refreshClaudeSessions on its own starts a scan once none is running.
    refresh->refreshClaudeSessions();
    scan->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresh->isScanningClaudeSessions(); }, deadlineMs));
    EXPECT_EQ(scan->started, 2);
    // Three checks from the three refresh calls; the two refreshClaudeSessions calls add none.
    EXPECT_EQ(pendingChecks.size(), 3) << "every pass also asks for a task check";
}

} // namespace
