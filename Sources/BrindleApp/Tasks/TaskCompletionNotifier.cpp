/*
 * Turns a finished task snapshot into a user notification and posts it once the notification
 * center reports authorization.
 */
#include "BrindleApp/Tasks/TaskCompletionNotifier.h"

#include "BrindleCore/Tasks/TaskTrackingTexts.h"

#include <QLocale>
#include <QPointer>

TaskCompletionNotifier::TaskCompletionNotifier(NotificationCenter &center, AppText text, QTimeZone timeZone,
                                               QObject *parent)
    : QObject(parent), center_(center), text_(text), timeZone_(std::move(timeZone)) {}

std::optional<UserNotification> TaskCompletionNotifier::taskCompletionNotification(const TaskStatusSnapshot &task,
                                                                                   const AppText &text,
                                                                                   const QTimeZone &timeZone) {
    if (!task.sessionUUID) return std::nullopt;
    // Only a done status gets the done title; every other ending status shares the other one.
    const QString title = TaskTrackingTexts::codexTaskEnded(task.status == TaskExecutionStatus::done, text.language);
    const QString name = task.taskName.value_or(TaskTrackingTexts::unnamedTask(task.isBackgroundTask, text.language));
    // The same fixed pattern in both languages.
    const QString started =
        QLocale::c().toString(task.startedAt.toQDateTime().toTimeZone(timeZone), QStringLiteral("MM-dd HH:mm"));
    // The body is the task name, a middle dot, then month-day and hour:minute as two-digit fields.
    return UserNotification{QStringLiteral("task-completion-") + *task.sessionUUID, title,
                            name + QStringLiteral(" · ") + started, std::nullopt, QString()};
}

void TaskCompletionNotifier::sendTaskCompletionNotification(const TaskStatusSnapshot &task) {
    // Authorization is asked on every send and the answer may come later. The task is copied into
    // the callback, and the QPointer drops the callback if the notifier was destroyed meanwhile.
    // An unauthorized answer posts nothing.
    center_.authorizationStatus(
        [notifier = QPointer<TaskCompletionNotifier>(this), task](NotificationAuthorization status) {
            if (!notifier || status != NotificationAuthorization::authorized) return;
            if (auto notification = taskCompletionNotification(task, notifier->text_, notifier->timeZone_))
                notifier->center_.add(*notification);
        });
}
