#pragma once

#include <QString>
#include <array>
#include <optional>

// Where a dispatched task stands; stored and compared by its raw value.
enum class TaskExecutionStatus { running, done, failed, interrupted };

namespace TaskExecutionStatuses {
inline constexpr std::array<TaskExecutionStatus, 4> allCases = {TaskExecutionStatus::running, TaskExecutionStatus::done,
                                                                TaskExecutionStatus::failed,
                                                                TaskExecutionStatus::interrupted};
QString toRawValue(TaskExecutionStatus status);
// Exact and case-sensitive: "running", "done", "failed", "interrupted".
std::optional<TaskExecutionStatus> fromRawValue(const QString &rawValue);

constexpr bool isTerminal(TaskExecutionStatus status) { return status != TaskExecutionStatus::running; }
// A failed task stays in view until the user looks at it: clearing skips it.
constexpr bool isClearable(TaskExecutionStatus status) {
    return status == TaskExecutionStatus::done || status == TaskExecutionStatus::interrupted;
}
// An interrupted task never ran to an end the user waits for, so it is not announced.
constexpr bool shouldNotifyCompletion(TaskExecutionStatus status) {
    return status == TaskExecutionStatus::done || status == TaskExecutionStatus::failed;
}
} // namespace TaskExecutionStatuses
