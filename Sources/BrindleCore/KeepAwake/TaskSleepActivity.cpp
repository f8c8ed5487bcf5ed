/*
 * Decides whether the machine should stay awake from two sources: any running task, or else a
 * running desktop thread started no earlier than the desktop app's launch.
 */
#include "BrindleCore/KeepAwake/TaskSleepActivity.h"

#include <algorithm>

namespace TaskSleepActivity {

bool hasRunningTasks(const QList<TaskStatusSnapshot> &cliTasks,
                     const std::vector<CodexDesktopThreadSnapshot> &desktopThreads,
                     std::optional<Date> codexDesktopLaunchDate) {
    const bool taskRuns = std::any_of(cliTasks.begin(), cliTasks.end(), [](const TaskStatusSnapshot &task) {
        return task.status == TaskExecutionStatus::running;
    });
    if (taskRuns) return true;
    // Without a launch date, no desktop thread counts.
    if (!codexDesktopLaunchDate) return false;
    return std::any_of(desktopThreads.begin(), desktopThreads.end(), [&](const CodexDesktopThreadSnapshot &thread) {
        return thread.isRunning() && thread.startedAt >= *codexDesktopLaunchDate;
    });
}

} // namespace TaskSleepActivity
