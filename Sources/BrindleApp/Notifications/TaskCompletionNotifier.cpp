/*
 * Builds and posts a notification when a task ends. The send path asks the center for its
 * authorization. Only if the answer is authorized and the notifier still exists does it add the
 * notification built by the static function. The notification uses the notifier's text picker and
 * time zone.
 */
#include "BrindleApp/Notifications/TaskCompletionNotifier.h"

#include <QLocale>
#include <QPointer>

TaskCompletionNotifier::TaskCompletionNotifier(NotificationCenter &center, AppText text, QTimeZone timeZone,
                                               QObject *parent)
    : QObject(parent), center_(center), text_(text), timeZone_(std::move(timeZone)) {}

std::optional<UserNotification> TaskCompletionNotifier::taskCompletionNotification(const TaskStatusSnapshot &task,
                                                                                   const AppText &text,
                                                                                   const QTimeZone &timeZone) {
    // The notification's identifier comes from the session id, so a task without one gets no
    // notification.
    if (!task.sessionUUID) return std::nullopt;
    const QString title = task.status == TaskExecutionStatus::done
                              ? text.pick(u"Codex 任务完成", u"Codex Task Completed")
                              : text.pick(u"Codex 任务失败", u"Codex Task Failed");
    // The name falls back in order: the task's own name, then a background label, then an unknown
    // label.
    const QString name = task.taskName           ? *task.taskName
                         : task.isBackgroundTask ? text.pick(u"后台任务", u"Background task")
                                                 : text.pick(u"未知任务", u"Unknown task");
    // The same fixed pattern in both languages.
    const QString started =
        QLocale::c().toString(task.startedAt.toQDateTime().toTimeZone(timeZone), QStringLiteral("MM-dd HH:mm"));
    // The identifier is the prefix plus the session id; session abc gives task-completion-abc.
    return UserNotification{QStringLiteral("task-completion-") + *task.sessionUUID, title,
                            name + QStringLiteral(" · ") + started, std::nullopt, QString()};
}

void TaskCompletionNotifier::sendTaskCompletionNotification(const TaskStatusSnapshot &task) {
    center_.authorizationStatus(
        [notifier = QPointer<TaskCompletionNotifier>(this), task](NotificationAuthorization status) {
            if (!notifier || status != NotificationAuthorization::authorized) return;
            if (auto notification = taskCompletionNotification(task, notifier->text_, notifier->timeZone_))
                notifier->center_.add(*notification);
        });
}
