#pragma once

#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QList>

// Joins the task lists of several folders into the one list the rest of the program sees.
namespace TaskStatusSnapshotMerger {
inline constexpr int archiveLimit = 50;

// One task per folder and id (the first met, unless a later one started strictly later), newest
// first, equal starts by id, then in list order; at most `limit` of them.
QList<TaskStatusSnapshot> merge(const QList<QList<TaskStatusSnapshot>> &lists, int limit);
} // namespace TaskStatusSnapshotMerger
