#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskDispatchMode.h"
#include "BrindleCore/Tasks/TaskExecutionStatus.h"

#include <QString>
#include <optional>

// One dispatched Codex task as every consumer sees it.
struct TaskStatusSnapshot {
    // The record files' "yyyyMMdd-HHmmss" stamp, or "session-<seconds>-<line index>" for a log
    // line that no record files explain.
    QString id;
    Date startedAt;
    std::optional<QString> sessionUUID; // lower case
    std::optional<TaskDispatchMode> mode;
    std::optional<QString> taskName;
    bool isBackgroundTask = false;
    TaskExecutionStatus status = TaskExecutionStatus::running;
    std::optional<qint64> exitCode;
    std::optional<QString> lastMessage;
    std::optional<Date> endedAt;
    // The task-dispatch folder the task was read from. Stamps are unique only within a folder, so
    // a task is known by its folder and id together; empty for a task made elsewhere.
    QString tasksDirectory;
    // For a record, the start written on the "sessions.log" line it took as its session: with
    // `sessionUUID` it names that line, which must leave the log when the record is archived or
    // it would come back as a lone line. None for a record that took no line, and for a lone
    // line, whose own start is the line's.
    std::optional<Date> logLineStartedAt;

    // Seconds from start to end; never negative, none while the task has no end.
    std::optional<double> duration() const;

    bool operator==(const TaskStatusSnapshot &) const = default;
};
