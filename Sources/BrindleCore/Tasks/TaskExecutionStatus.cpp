/*
 * Converts execution statuses to and from their stored text through a single table of the four
 * statuses; the reverse lookup returns an optional instead of picking a default.
 */
#include "BrindleCore/Tasks/TaskExecutionStatus.h"

#include "BrindleCore/Foundation/RawValueTable.h"

namespace {
constexpr RawValueTable<TaskExecutionStatus, 4> rawValues({{
    {TaskExecutionStatus::running, u"running"},
    {TaskExecutionStatus::done, u"done"},
    {TaskExecutionStatus::failed, u"failed"},
    {TaskExecutionStatus::interrupted, u"interrupted"},
}});
} // namespace

namespace TaskExecutionStatuses {

QString toRawValue(TaskExecutionStatus status) { return rawValues.toRawValue(status); }

std::optional<TaskExecutionStatus> fromRawValue(const QString &rawValue) { return rawValues.fromRawValue(rawValue); }

} // namespace TaskExecutionStatuses
