#pragma once

#include "BrindleCore/Tasks/TaskNotificationState.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QList>

// One check's verdict: the state to keep and the tasks to announce now, oldest start first.
struct TaskCompletionDetection {
    TaskNotificationState state;
    QList<TaskStatusSnapshot> completedTasks;

    bool operator==(const TaskCompletionDetection &) const = default;
};
