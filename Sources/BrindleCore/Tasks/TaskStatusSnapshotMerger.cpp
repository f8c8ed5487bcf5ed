#include "BrindleCore/Tasks/TaskStatusSnapshotMerger.h"

#include <QHash>
#include <algorithm>

namespace TaskStatusSnapshotMerger {

QList<TaskStatusSnapshot> merge(const QList<QList<TaskStatusSnapshot>> &lists, int limit) {
    QList<TaskStatusSnapshot> kept;
    QHash<QString, qsizetype> indexByID;
    for (const auto &list : lists) {
        for (const TaskStatusSnapshot &snapshot : list) {
            const auto found = indexByID.constFind(snapshot.id);
            if (found == indexByID.cend()) {
                indexByID.insert(snapshot.id, kept.size());
                kept.append(snapshot);
            } else if (snapshot.startedAt > kept[*found].startedAt) {
                kept[*found] = snapshot;
            }
        }
    }
    std::sort(kept.begin(), kept.end(), [](const TaskStatusSnapshot &a, const TaskStatusSnapshot &b) {
        if (a.startedAt != b.startedAt) return a.startedAt > b.startedAt;
        return a.id < b.id;
    });
    if (limit < 0) return {};
    if (kept.size() > limit) kept.resize(limit);
    return kept;
}

} // namespace TaskStatusSnapshotMerger
