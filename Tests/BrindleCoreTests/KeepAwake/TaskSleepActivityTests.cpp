/*
 * Checks TaskSleepActivity::hasRunningTasks. A running task counts whether or not a launch time is
 * given, and finished or failed tasks never count. A thread counts only while running and only if
 * it started at or after the launch time; with no launch time, no thread counts.
 */
#include "BrindleCore/KeepAwake/TaskSleepActivity.h"

#include <gtest/gtest.h>

namespace {
TaskStatusSnapshot task(TaskExecutionStatus status) {
    TaskStatusSnapshot snapshot;
    snapshot.id = "20260101-000000";
    snapshot.status = status;
    return snapshot;
}

// Builds a thread with the given status and start time; only these two fields vary between cases.
CodexDesktopThreadSnapshot thread(CodexDesktopThreadStatus status, double startedAt) {
    CodexDesktopThreadSnapshot snapshot;
    snapshot.id = "t";
    snapshot.status = status;
    snapshot.startedAt = Date{startedAt};
    return snapshot;
}

TEST(TaskSleepActivityTests, TasksAlwaysCountThreadsOnlySinceTheAppsLaunch) {
    const Date launch{1000};
    struct Case {
        const char *name;
        QList<TaskStatusSnapshot> tasks;
        std::vector<CodexDesktopThreadSnapshot> threads;
        std::optional<Date> launch;
        bool expected;
    };
    // The boundary: a thread started exactly at the launch time of 1000 counts, and one started at
    // 999 doesn't.
    const QList<Case> cases{
        {"a running task alone", {task(TaskExecutionStatus::running)}, {}, {}, true},
        {"finished tasks", {task(TaskExecutionStatus::done), task(TaskExecutionStatus::failed)}, {}, launch, false},
        {"no app: threads never count", {}, {thread(CodexDesktopThreadStatus::running, 2000)}, {}, false},
        {"a thread started at the launch", {}, {thread(CodexDesktopThreadStatus::running, 1000)}, launch, true},
        {"a thread started a second before", {}, {thread(CodexDesktopThreadStatus::running, 999)}, launch, false},
        {"an ended thread", {}, {thread(CodexDesktopThreadStatus::ended, 2000)}, launch, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskSleepActivity::hasRunningTasks(c.tasks, c.threads, c.launch), c.expected);
    }
}
} // namespace
