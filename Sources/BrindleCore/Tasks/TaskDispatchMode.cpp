#include "BrindleCore/Tasks/TaskDispatchMode.h"

namespace TaskDispatchModes {

QString toRawValue(TaskDispatchMode mode) {
    switch (mode) {
    case TaskDispatchMode::sync:
        return QStringLiteral("sync");
    case TaskDispatchMode::resume:
        return QStringLiteral("resume");
    case TaskDispatchMode::status:
        return QStringLiteral("status");
    }
    return {};
}

std::optional<TaskDispatchMode> fromRawValue(QStringView rawValue) {
    for (const auto mode : allCases)
        if (rawValue == toRawValue(mode)) return mode;
    return std::nullopt;
}

} // namespace TaskDispatchModes
