#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QList>
#include <optional>
#include <vector>

// Whether work goes on that should keep the machine awake.
namespace TaskSleepActivity {
// Any running dispatched task counts. A running desktop thread counts only while the desktop app
// runs, and only when it started at or after the app's latest launch: older threads are leftovers
// of an earlier run whose end was never written.
bool hasRunningTasks(const QList<TaskStatusSnapshot> &cliTasks,
                     const std::vector<CodexDesktopThreadSnapshot> &desktopThreads,
                     std::optional<Date> codexDesktopLaunchDate);
} // namespace TaskSleepActivity
