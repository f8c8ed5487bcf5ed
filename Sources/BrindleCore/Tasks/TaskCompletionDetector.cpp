/*
 * Turns one read of the folder, plus the state kept from the previous check, into the tasks to
 * announce now and the state to keep. It gathers the sessions running now and keeps each session's
 * latest announceable task. On the first check it only marks those sessions as announced. On later
 * checks a session not yet announced is announced when it was running at the last check or its
 * task started after that check.
 */
#include "BrindleCore/Tasks/TaskCompletionDetector.h"

#include <QHash>
#include <algorithm>

namespace TaskCompletionDetector {

TaskCompletionDetection evaluate(const QList<TaskStatusSnapshot> &tasks,
                                 const std::optional<TaskNotificationState> &state, Date now) {
    // Sessions with a running task now; the next check uses this set to announce a task that
    // started before that check but was seen running.
    QSet<QString> unfinished;
    for (const TaskStatusSnapshot &task : tasks)
        if (task.status == TaskExecutionStatus::running && task.sessionUUID) unfinished.insert(*task.sessionUUID);

    // The latest finished task of each session; on equal starts the one listed first.
    QList<TaskStatusSnapshot> latest;
    // Where each session's kept task sits in `latest`, so replacing a task keeps the order in
    // which sessions first appeared.
    QHash<QString, qsizetype> indexBySession;
    for (const TaskStatusSnapshot &task : tasks) {
        if (!task.sessionUUID || !TaskExecutionStatuses::shouldNotifyCompletion(task.status)) continue;
        const auto found = indexBySession.constFind(*task.sessionUUID);
        if (found == indexBySession.cend()) {
            indexBySession.insert(*task.sessionUUID, latest.size());
            latest.append(task);
        } else if (task.startedAt > latest[*found].startedAt) {
            latest[*found] = task;
        }
    }

    TaskCompletionDetection detection;
    detection.state.lastScannedAt = now;
    detection.state.unfinishedSessionUUIDs = unfinished;
    // No earlier state: every task that already finished counts as announced, so nothing older
    // than the first check is announced.
    if (!state) {
        for (const TaskStatusSnapshot &task : std::as_const(latest))
            detection.state.notifiedSessionUUIDs.insert(*task.sessionUUID);
        return detection;
    }

    for (const TaskStatusSnapshot &task : std::as_const(latest)) {
        const QString &session = *task.sessionUUID;
        if (state->notifiedSessionUUIDs.contains(session)) continue;
        // Example: last scan at 10:00. A task that started at 09:50 is announced only if its
        // session was in the unfinished set then. One that started at 10:05 is announced either
        // way.
        if (state->unfinishedSessionUUIDs.contains(session) || task.startedAt > state->lastScannedAt)
            detection.completedTasks.append(task);
    }
    // Stable, so tasks with equal starts keep their session order.
    std::stable_sort(
        detection.completedTasks.begin(), detection.completedTasks.end(),
        [](const TaskStatusSnapshot &a, const TaskStatusSnapshot &b) { return a.startedAt < b.startedAt; });
    // The old announced set is carried over whole, so a session stays announced even after its
    // tasks leave the folder.
    detection.state.notifiedSessionUUIDs = state->notifiedSessionUUIDs;
    for (const TaskStatusSnapshot &task : std::as_const(detection.completedTasks))
        detection.state.notifiedSessionUUIDs.insert(*task.sessionUUID);
    return detection;
}

} // namespace TaskCompletionDetector
