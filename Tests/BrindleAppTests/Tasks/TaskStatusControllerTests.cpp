// The task controller's request machine and its folder work, with a gate in place of the session
// owners so that a request can be held in flight, and the manual clock.

#include "BrindleApp/Tasks/TaskStatusController.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/MainThread.h"
#include "ManualScheduler.h"
#include "StandInProcess.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Upper bound for each qWaitFor poll.
constexpr int deadlineMs = 20000;
const QString stamp = "20251231-230000"; // an hour before the manual clock's start

// Session owners that wait until the test opens the gate.
struct Gate {
    QSemaphore permits;
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};
    void open() { permits.release(1000); }
    SessionOwnership pass() {
        ++calls;
        permits.acquire();
        permits.release();
        ++returned;
        return {};
    }
};

class TaskStatusControllerTests : public ::testing::Test {
protected:
    std::unique_ptr<TaskStatusController> make(
        const QHash<QString, QString> &environment, TmuxStatusProvider tmux = [](const QString &) { return false; }) {
        TaskStatusController::Collaborators collaborators;
        collaborators.environment = home.environment(environment);
        collaborators.defaults = &defaults;
        collaborators.clock = &clock;
        // The gate is captured by value, so a pass still blocked on a worker thread keeps it alive
        // past the fixture.
        collaborators.sessionOwnership = [gate = gate] { return gate->pass(); };
        collaborators.tmuxStatusProvider = std::move(tmux);
        collaborators.timeZone = QTimeZone::utc();
        return std::make_unique<TaskStatusController>(std::move(collaborators));
    }

    // Records the name and the result in delivery order, so a test can check which requests were
    // delivered and in what order.
    TaskStatusController::Completion record(const QString &name) {
        return [this, name](const TaskStatusController::Result &result) {
            calls.append(name);
            results.append(result);
        };
    }

    // A finished task: its run log with an exit code, and the log line that names its session.
    void writeDoneTask(const QString &folder, const QString &name) {
        // The file name uses the fixed stamp, so every task written this way has the same id.
        home.writeFile(folder + "/" + stamp + "-run.log", ("user\n" + name + "\nexit code: 0\n").toUtf8());
    }

    TemporaryHome home;
    InMemorySettingsStore defaults;
    ManualScheduler clock;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    QStringList calls;
    QList<TaskStatusController::Result> results;
};

TEST_F(TaskStatusControllerTests, OneRequestAtATimeWithClearAndArchiveAllWaitingArchiveFirst) {
    auto controller = make({{"BRINDLE_TASKS_DIR", home.path() + "/tasks"}});
    controller->check(record("check"));
    // The first check is in flight, blocked in its ownership pass.
    ASSERT_TRUE(controller->isChecking());
    // A check while one is in flight is dropped, not queued.
    controller->check(record("dropped check"));
    controller->clearEndedDesktopThreads(record("first clear"));
    // The second clear replaces the first one waiting.
    controller->clearEndedDesktopThreads(record("second clear"));
    controller->archiveCompletedTasks(record("archive all"));
    TaskStatusSnapshot finished;
    finished.id = stamp;
    finished.status = TaskExecutionStatus::done;
    // A single-task archive while an archive of all is waiting is dropped.
    controller->archiveTask(finished, record("dropped archive"));
    EXPECT_TRUE(controller->hasPendingClear() && controller->hasPendingArchive());

    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 3; }, deadlineMs));
    // Once the gate opens, the waiting archive runs before the waiting clear; the dropped requests
    // never deliver.
    EXPECT_EQ(calls, (QStringList{"check", "archive all", "second clear"}));
    EXPECT_FALSE(controller->isChecking());
    // One ownership pass per delivered request.
    EXPECT_EQ(gate->calls, 3);

    // A running task is never archived, whatever the state.
    finished.status = TaskExecutionStatus::running;
    // Nothing starts for a running task, so no check is under way.
    controller->archiveTask(finished, record("running"));
    EXPECT_FALSE(controller->isChecking());
}

TEST_F(TaskStatusControllerTests, AfterInvalidateNothingRunsAndNothingInFlightDelivers) {
    auto controller = make({{"BRINDLE_TASKS_DIR", home.path() + "/tasks"}});
    controller->check(record("in flight"));
    controller->clearEndedDesktopThreads(record("waiting clear"));
    controller->archiveCompletedTasks(record("waiting archive"));
    // Drops both waiting requests and disowns the one in flight.
    controller->invalidate();
    EXPECT_FALSE(controller->hasPendingClear() || controller->hasPendingArchive());

    gate->open();
    // The blocked pass is let through and returns, but its result must not reach record.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->returned == 1; }, deadlineMs));
    controller->check(record("later check"));
    controller->clearEndedDesktopThreads(record("later clear"));
    controller->archiveCompletedTasks(record("later archive"));
    QTest::qWait(200); // the in-flight half's hop, had it been delivered
    EXPECT_TRUE(calls.isEmpty());
    // Requests after invalidate start no pass.
    EXPECT_EQ(gate->calls, 1);
}

TEST_F(TaskStatusControllerTests, FoldersAreFoundOnceAndTheBlankOverrideIsIgnored) {
    const QString root = home.path() + "/Projects/larkfold";
    // A blank override counts as absent, and the default search finds nothing yet.
    EXPECT_TRUE(TaskStatusController::taskFolders(home.environment({{"BRINDLE_TASKS_DIR", " \n\t"}})).isEmpty())
        << "no folder exists yet";
    ASSERT_TRUE(QDir().mkpath(root + "/.codex-tasks"));
    ASSERT_TRUE(QDir().mkpath(root + "/apps/web/.codex-tasks"));
    ASSERT_TRUE(QDir().mkpath(root + "/apps/bare"));
    ASSERT_TRUE(QDir().mkpath(root + "/apps/.hidden/.codex-tasks"));
    // Folders under the root and its nested apps are found, but apps/bare has no tasks folder and
    // apps/.hidden is skipped.
    EXPECT_EQ(TaskStatusController::taskFolders(home.environment({{"BRINDLE_TASKS_DIR", "  "}})),
              (QStringList{root + "/.codex-tasks", root + "/apps/web/.codex-tasks"}));
    // A real override is trimmed and normalized, resolving .. and dropping the trailing slash, and
    // is used whether or not it exists.
    EXPECT_EQ(TaskStatusController::taskFolders(home.environment({{"BRINDLE_TASKS_DIR", " /a/b/../c/ "}})),
              QStringList{"/a/c"});

    // No folder at all: still a result, and completion detection keeps its state.
    TemporaryHome empty;
    TaskStatusController::Collaborators collaborators;
    collaborators.environment = empty.environment();
    collaborators.defaults = &defaults;
    collaborators.clock = &clock;
    // No gate here: the pass returns at once.
    collaborators.sessionOwnership = [] { return SessionOwnership{}; };
    TaskStatusController controller(std::move(collaborators));
    EXPECT_TRUE(controller.readers().isEmpty());
    controller.check(record("check"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 1; }, deadlineMs));
    EXPECT_TRUE(results[0].tasks.isEmpty());
    // Even an empty pass stores the notification state.
    EXPECT_TRUE(defaults.value("taskStatusNotificationState").has_value());
}

TEST_F(TaskStatusControllerTests, ArchivingOneTaskLeavesAnotherFoldersTaskWithTheSameStampAlone) {
    // Relative to the home, where the default folder search looks.
    const QString root = "Projects/larkfold";
    writeDoneTask(root + "/.codex-tasks", "root task");
    writeDoneTask(root + "/apps/web/.codex-tasks", "web task");
    auto controller = make({});
    ASSERT_EQ(controller->readers().size(), 2);
    gate->open();

    controller->check(record("check"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 1; }, deadlineMs));
    // Tasks are told apart by folder as well as by stamp.
    ASSERT_EQ(results[0].tasks.size(), 2) << "one stamp in two folders is two tasks";
    EXPECT_TRUE(results[0].hasCompletedTasks);
    // Picked by name because the order of the two is not fixed.
    const TaskStatusSnapshot web =
        results[0].tasks[0].taskName == "web task" ? results[0].tasks[0] : results[0].tasks[1];

    // Archiving moves the task's files into an archived folder inside its own tasks folder and
    // delivers a fresh result.
    controller->archiveTask(web, record("archive"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, deadlineMs));
    EXPECT_TRUE(QFile::exists(home.path() + "/" + root + "/apps/web/.codex-tasks/archived/" + stamp + "-run.log"));
    EXPECT_TRUE(QFile::exists(home.path() + "/" + root + "/.codex-tasks/" + stamp + "-run.log"))
        << "the root folder's task keeps its files";
    ASSERT_EQ(results[1].tasks.size(), 1);
    EXPECT_EQ(results[1].tasks[0].taskName, "root task");
}

// Clear Completed over a folder whose tasks each left their line in the session log: what was
// cleared stays gone on every later read instead of coming back as failed, and the failed task
// stays until its own delete takes it.
TEST_F(TaskStatusControllerTests, ClearedTasksStayGoneAndTheFailedOneStays) {
    // %1 becomes the digit 0 to 3, one session per task.
    const QString uuid = "0000000%1-aaaa-4bbb-8ccc-dddddddddddd";
    QByteArray log;
    for (int hour = 20; hour < 24; ++hour) {
        const bool failed = hour == 23;
        // hour * 10000 gives the stamp's six-digit part, 200000 to 230000, so only the task ending
        // 230000 fails.
        home.writeFile(QString("tasks/.codex-tasks/20251231-%1-run.log").arg(hour * 10000),
                       failed ? "exit code: 1\n" : "exit code: 0\n");
        // One session-log line per task, five seconds after its stamp, naming that task's session.
        log += QString("2025-12-31 %1:00:05 %2 sync /briefs/t.md\n").arg(hour).arg(uuid.arg(hour - 20)).toUtf8();
    }
    const QString logPath = home.writeFile("tasks/.codex-tasks/sessions.log", log);
    auto controller = make({{"BRINDLE_TASKS_DIR", home.path() + "/tasks/.codex-tasks"}});
    gate->open();

    // Archiving completed tasks clears the three finished ones and keeps the failed one.
    controller->archiveCompletedTasks(record("clear"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 1; }, deadlineMs));
    controller->check(record("check"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, deadlineMs));
    // Both the clear's result and the later check's show only the failed task, tied to session
    // uuid.arg(3).
    for (const TaskStatusController::Result &result : results) {
        ASSERT_EQ(result.tasks.size(), 1);
        EXPECT_EQ(result.tasks[0].id, "20251231-230000");
        EXPECT_EQ(result.tasks[0].status, TaskExecutionStatus::failed);
        EXPECT_EQ(result.tasks[0].sessionUUID, uuid.arg(3));
        EXPECT_FALSE(result.hasCompletedTasks);
    }

    // Deleting the failed task takes the last line of the session log with it.
    controller->archiveTask(results[1].tasks[0], record("delete"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 3; }, deadlineMs));
    EXPECT_TRUE(results[2].tasks.isEmpty());
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "") << "every line went with its task";
}

TEST_F(TaskStatusControllerTests, AClearReadsTheTaskFoldersOffTheMainThread) {
    // A status dispatch makes the reader ask tmux, which stands for all of a folder's reading.
    home.writeFile("tasks/sessions.log", "2025-12-31 23:00:00 0000aaaa-1111-4222-8333-444455556666 status status\n");
    writeDoneTask("tasks", "task");
    // Shared and atomic because the provider is called from a worker thread.
    auto askedOnMain = std::make_shared<std::atomic<int>>(0);
    auto asked = std::make_shared<std::atomic<int>>(0);
    auto controller = make({{"BRINDLE_TASKS_DIR", home.path() + "/tasks"}}, [asked, askedOnMain](const QString &) {
        ++*asked;
        if (isMainThread()) ++*askedOnMain;
        return false;
    });
    gate->open();
    controller->clearEndedDesktopThreads(record("clear"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 1; }, deadlineMs));
    EXPECT_GE(asked->load(), 1);
    EXPECT_EQ(askedOnMain->load(), 0);
    ASSERT_EQ(results[0].tasks.size(), 1) << "the clear's result still carries the tasks";
}

// Settings that count what is written to them.
class CountingSettingsStore final : public SettingsStore {
public:
    std::optional<SettingsValue> value(const QString &key) const override { return values.value(key); }
    bool setValue(const QString &key, const SettingsValue &value) override {
        ++writes;
        return values.setValue(key, value);
    }
    bool removeValue(const QString &key) override {
        ++writes;
        return values.removeValue(key);
    }
    QStringList keys() const override { return values.keys(); }

    InMemorySettingsStore values;
    int writes = 0;
};

TEST_F(TaskStatusControllerTests, IdlePassesWriteNothingAndQuitStoresTheLastScanMoment) {
    home.writeFile("tasks/sessions.log", "2025-12-31 23:00:00 0000aaaa-1111-4222-8333-444455556666 status status\n");
    writeDoneTask("tasks", "task");
    CountingSettingsStore counted;
    // Each call builds a fresh controller over the same counted store, with ownership that never
    // blocks.
    const auto makeCounted = [&] {
        TaskStatusController::Collaborators collaborators;
        collaborators.environment = home.environment({{"BRINDLE_TASKS_DIR", home.path() + "/tasks"}});
        collaborators.defaults = &counted;
        collaborators.clock = &clock;
        collaborators.sessionOwnership = [] { return SessionOwnership{}; };
        collaborators.tmuxStatusProvider = [](const QString &) { return false; };
        collaborators.timeZone = QTimeZone::utc();
        return std::make_unique<TaskStatusController>(std::move(collaborators));
    };
    // Waits for one more delivered result; a failed ASSERT here ends only this lambda, not the
    // test.
    const auto pass = [&](TaskStatusController &controller) {
        const qsizetype before = calls.size();
        controller.check(record("check"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == before + 1; }, deadlineMs));
    };

    auto controller = makeCounted();
    pass(*controller);
    EXPECT_EQ(counted.writes, 1) << "the first pass stores what it has seen";
    const int afterFirst = counted.writes;
    for (int tick = 0; tick < 40; ++tick) { // ten minutes of 15-s passes
        clock.advance(15);
        pass(*controller);
    }
    EXPECT_EQ(counted.writes, afterFirst) << "nothing changed, nothing written";
    // The stored moment must be this one, the last pass, not the later moment of quitting.
    const Date lastPass = clock.now();

    // Five seconds later, so the stored moment can be told apart from the quit moment.
    clock.advance(5);
    controller->invalidate();
    EXPECT_EQ(counted.writes, afterFirst + 1) << "the scan moment is stored at quit";
    // A second invalidate writes nothing more.
    controller->invalidate();
    EXPECT_EQ(counted.writes, afterFirst + 1);
    // Read back the way the controller stores it.
    const auto stored = TaskStatusStore(counted).notificationState.value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastScannedAt, lastPass);

    // The next run starts from the stored state and, with nothing new, writes nothing either.
    auto next = makeCounted();
    clock.advance(15);
    pass(*next);
    EXPECT_EQ(counted.writes, afterFirst + 1);
    // Starting from the stored state, the done task is not reported as completed again.
    EXPECT_TRUE(results.last().completedTasks.isEmpty());
}

} // namespace
