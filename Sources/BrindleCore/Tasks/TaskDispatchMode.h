#pragma once

#include <QString>
#include <array>
#include <optional>

// How the task-dispatch tool started a task: the third field of a session-log line.
enum class TaskDispatchMode { sync, resume, status };

namespace TaskDispatchModes {
inline constexpr std::array<TaskDispatchMode, 3> allCases = {TaskDispatchMode::sync, TaskDispatchMode::resume,
                                                             TaskDispatchMode::status};
QString toRawValue(TaskDispatchMode mode);
// Exact and case-sensitive: "sync", "resume", "status".
std::optional<TaskDispatchMode> fromRawValue(QStringView rawValue);
} // namespace TaskDispatchModes
