/*
 * Flattens several folders' snapshot lists into one, keeping one snapshot per folder-and-id key,
 * then orders them newest first and cuts the result to a limit. A hash maps each key to its slot
 * in `kept`. A later, strictly newer duplicate therefore replaces the earlier one in place,
 * without moving it.
 */
#include "BrindleCore/Tasks/TaskStatusSnapshotMerger.h"

#include <QHash>
#include <algorithm>

namespace TaskStatusSnapshotMerger {

QList<TaskStatusSnapshot> merge(const QList<QList<TaskStatusSnapshot>> &lists, int limit) {
    QList<TaskStatusSnapshot> kept;
    // Stamps repeat across folders: two folders' tasks with one stamp are two tasks.
    QHash<std::pair<QString, QString>, qsizetype> indexByKey;
    for (const auto &list : lists) {
        for (const TaskStatusSnapshot &snapshot : list) {
            const std::pair<QString, QString> key{snapshot.tasksDirectory, snapshot.id};
            const auto found = indexByKey.constFind(key);
            if (found == indexByKey.cend()) {
                indexByKey.insert(key, kept.size());
                kept.append(snapshot);
            } else if (snapshot.startedAt > kept[*found].startedAt) {
                kept[*found] = snapshot;
            }
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const TaskStatusSnapshot &a, const TaskStatusSnapshot &b) {
        if (a.startedAt != b.startedAt) return a.startedAt > b.startedAt;
        return a.id < b.id;
    });
    // A negative limit yields an empty list, and a limit of 0 empties it through the resize. E.g.
    // 60 kept with a limit of 50 leaves the 50 newest.
    if (limit < 0) return {};
    if (kept.size() > limit) kept.resize(limit);
    return kept;
}

} // namespace TaskStatusSnapshotMerger
