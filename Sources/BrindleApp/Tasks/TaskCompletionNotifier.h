#pragma once

#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QObject>
#include <QTimeZone>

// Tells the user that a dispatched Codex task has ended. Which tasks are announced is the task
// tracker's decision; this posts each one it is given. Main thread only.
class TaskCompletionNotifier final : public QObject {
    Q_OBJECT
public:
    // `center` must outlive the notifier. Start times are written in `timeZone`.
    TaskCompletionNotifier(NotificationCenter &center, AppText text, QTimeZone timeZone = QTimeZone::systemTimeZone(),
                           QObject *parent = nullptr);

    void sendTaskCompletionNotification(const TaskStatusSnapshot &task);

    // None for a task without a session id: "task-completion-" + that id.
    static std::optional<UserNotification> taskCompletionNotification(const TaskStatusSnapshot &task,
                                                                      const AppText &text, const QTimeZone &timeZone);

private:
    NotificationCenter &center_;
    AppText text_;
    QTimeZone timeZone_;
};
