#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskDispatchMode.h"

#include <QString>

// One parsed line of a task folder's "sessions.log".
struct TaskSessionEntry {
    Date startedAt;
    QString sessionUUID; // canonical lower-case form
    TaskDispatchMode mode = TaskDispatchMode::sync;
    QString briefPath; // the rest of the line, blanks included: a brief file's path, or "status"

    bool operator==(const TaskSessionEntry &) const = default;
};
