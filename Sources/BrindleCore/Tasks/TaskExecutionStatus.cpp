#include "BrindleCore/Tasks/TaskExecutionStatus.h"

namespace TaskExecutionStatuses {

QString toRawValue(TaskExecutionStatus status) {
    switch (status) {
    case TaskExecutionStatus::running:
        return QStringLiteral("running");
    case TaskExecutionStatus::done:
        return QStringLiteral("done");
    case TaskExecutionStatus::failed:
        return QStringLiteral("failed");
    case TaskExecutionStatus::interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

std::optional<TaskExecutionStatus> fromRawValue(const QString &rawValue) {
    for (const auto status : allCases)
        if (rawValue == toRawValue(status)) return status;
    return std::nullopt;
}

} // namespace TaskExecutionStatuses
