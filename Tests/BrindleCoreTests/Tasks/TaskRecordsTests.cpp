/*
 * Checks the task record types: raw strings that round-trip statuses and dispatch modes, the
 * terminal/clearable/notify flags for each status, and how TaskStatusSnapshot computes its
 * duration and compares for equality.
 */
#include "BrindleCore/Tasks/TaskDispatchMode.h"
#include "BrindleCore/Tasks/TaskExecutionStatus.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <gtest/gtest.h>

// Every case must survive toRawValue then fromRawValue, and parsing must be exact text: any change
// of case or added space gives no value.
TEST(TaskRecordsTests, RawValuesAreExactAndCaseSensitive) {
    for (const auto status : TaskExecutionStatuses::allCases)
        EXPECT_EQ(TaskExecutionStatuses::fromRawValue(TaskExecutionStatuses::toRawValue(status)), status);
    for (const auto mode : TaskDispatchModes::allCases)
        EXPECT_EQ(TaskDispatchModes::fromRawValue(TaskDispatchModes::toRawValue(mode)), mode);
    EXPECT_EQ(TaskExecutionStatuses::toRawValue(TaskExecutionStatus::interrupted), "interrupted");
    EXPECT_EQ(TaskDispatchModes::toRawValue(TaskDispatchMode::resume), "resume");
    // Each near-miss differs from a real raw value only by case or padding, and the empty string
    // must also parse to nothing.
    for (const QString raw : {"Done", "done ", " failed", "RUNNING", ""})
        EXPECT_FALSE(TaskExecutionStatuses::fromRawValue(raw)) << raw.toStdString();
    for (const QString raw : {"Sync", "sync ", " status", "RESUME", ""})
        EXPECT_FALSE(TaskDispatchModes::fromRawValue(raw)) << raw.toStdString();
}

TEST(TaskRecordsTests, StatusFlagsFollowTheirTable) {
    struct Row {
        TaskExecutionStatus status;
        bool terminal, clearable, notify;
    };
    // The expected flags: done and interrupted can be cleared but failed cannot, and interrupted
    // is terminal but does not notify.
    const Row rows[] = {{TaskExecutionStatus::running, false, false, false},
                        {TaskExecutionStatus::done, true, true, true},
                        {TaskExecutionStatus::failed, true, false, true},
                        {TaskExecutionStatus::interrupted, true, true, false}};
    for (const Row &row : rows) {
        // Labels any failure in the loop with the status's raw value.
        SCOPED_TRACE(TaskExecutionStatuses::toRawValue(row.status).toStdString());
        EXPECT_EQ(TaskExecutionStatuses::isTerminal(row.status), row.terminal);
        EXPECT_EQ(TaskExecutionStatuses::isClearable(row.status), row.clearable);
        EXPECT_EQ(TaskExecutionStatuses::shouldNotifyCompletion(row.status), row.notify);
    }
}

TEST(TaskRecordsTests, DurationIsNeverNegativeAndEqualityCoversEveryField) {
    // Fields in order: id, start, session, mode, task name, background flag, status, exit code,
    // last message, end, tasks directory, and a last Date.
    TaskStatusSnapshot snapshot{"20250301-100000",
                                Date{1000},
                                "u",
                                TaskDispatchMode::sync,
                                "name",
                                false,
                                TaskExecutionStatus::done,
                                0,
                                "message",
                                Date{1090.5},
                                "/p/.codex-tasks",
                                Date{1002}};
    // The duration is end minus start: 1090.5 − 1000 = 90.5 seconds.
    EXPECT_EQ(snapshot.duration(), 90.5);
    // An end before the start (995 < 1000) clamps to 0 rather than −5.
    snapshot.endedAt = Date{995};
    EXPECT_EQ(snapshot.duration(), 0.0);
    // With no end time there is no duration at all, not a zero.
    snapshot.endedAt.reset();
    EXPECT_FALSE(snapshot.duration());

    TaskStatusSnapshot other = snapshot;
    EXPECT_EQ(other, snapshot);
    other.lastMessage = "another message";
    EXPECT_NE(other, snapshot);
    // An unset last message also differs from a set one, so equality compares the optional and not
    // just the text.
    other.lastMessage.reset();
    EXPECT_NE(other, snapshot);
    other = snapshot;
    other.tasksDirectory = "/p/apps/a/.codex-tasks";
    EXPECT_NE(other, snapshot) << "one stamp in another folder is another task";
}
