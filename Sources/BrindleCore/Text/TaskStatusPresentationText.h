#pragma once

#include <QString>

// The templates of a task's status line in one language. The task-status formatter replaces
// "{relative}" (a relative time, or `justNow`), "{duration}" (a running or elapsed time) and
// "{exitCode}" (the exit status in decimal). Plain text: shown with Qt::PlainText.
struct TaskStatusPresentationText {
    QString justNow;
    QString runningFormat;
    QString completedWithDurationFormat;
    QString failedWithExitCodeFormat;
    QString interrupted;

    bool operator==(const TaskStatusPresentationText &) const = default;
};
