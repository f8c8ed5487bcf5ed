#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskCompletionDetection.h"

#include <optional>

// Decides which tasks have newly finished: each session is announced once, nothing that had
// finished before the first check is announced, and a task seen running is announced when it
// ends however long ago it started.
namespace TaskCompletionDetector {
TaskCompletionDetection evaluate(const QList<TaskStatusSnapshot> &tasks,
                                 const std::optional<TaskNotificationState> &state, Date now);
} // namespace TaskCompletionDetector
