/*
 * Maps each dispatch mode to the exact text of the session-log field and back through one table,
 * so the two directions always agree.
 */
#include "BrindleCore/Tasks/TaskDispatchMode.h"

#include "BrindleCore/Foundation/RawValueTable.h"

namespace {
constexpr RawValueTable<TaskDispatchMode, 3> rawValues({{
    {TaskDispatchMode::sync, u"sync"},
    {TaskDispatchMode::resume, u"resume"},
    {TaskDispatchMode::status, u"status"},
}});
} // namespace

namespace TaskDispatchModes {

QString toRawValue(TaskDispatchMode mode) { return rawValues.toRawValue(mode); }

std::optional<TaskDispatchMode> fromRawValue(QStringView rawValue) { return rawValues.fromRawValue(rawValue); }

} // namespace TaskDispatchModes
