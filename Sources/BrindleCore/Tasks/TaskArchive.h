#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <array>
#include <functional>

// The moments at which the dispatch tool, which shares the folder, may act between two steps of
// the archive. Tests use them to stage those races; the program passes none.
struct TaskArchiveHooks {
    std::function<void(const QString &destinationPath)> beforeMove;
    std::function<void(int attempt)> beforeLogReplace;
};

// Takes finished tasks out of a task-dispatch folder: record files move into its "archived"
// folder (never copied, changed, deleted or overwritten), and the "sessions.log" lines of the
// tasks that left are removed, a record's with its files and a lone line by itself: a record's
// line left behind would come back on the next read as a lone, failed task. Blocking: for the
// tracker's worker thread.
namespace TaskArchive {
// The endings of a record's files, in the order they are moved.
inline constexpr std::array<QStringView, 4> recordSuffixes = {u"-events.jsonl", u"-events.brief", u"-last-message.md",
                                                              u"-run.log"};
// Tries at rewriting "sessions.log" while the dispatch tool keeps changing it.
inline constexpr int sessionLogAttempts = 5;

// Archives the done and interrupted record tasks, with the log lines they had taken, then removes
// the log lines of lone tasks that are not running. A line stays while a task that stays in the
// folder was read from it too. Gives the ids of the records of which something was moved.
QSet<QString> archiveCompletedRecords(const QString &tasksDirectory, const QList<TaskStatusSnapshot> &snapshots,
                                      const QTimeZone &timeZone, const TaskArchiveHooks &hooks = {});
// Archives one task that is not running, as `folderSnapshots` (the folder read just now) shows
// it: a record's files and then its log line, or a lone task's line when it still is the line
// `task` was read from. True when something moved or was removed.
bool archiveTask(const TaskStatusSnapshot &task, const QList<TaskStatusSnapshot> &folderSnapshots,
                 const QString &tasksDirectory, const QTimeZone &timeZone, const TaskArchiveHooks &hooks = {});
// True when at least one file of the record moved into the archive folder. Moves files only.
bool archiveRecord(const QString &id, const QString &tasksDirectory, const TaskArchiveHooks &hooks = {});
// Removes every log line of that session (any letter case) with exactly that start; true when a
// line went and the new log is in place. The log is replaced whole by a rename, and only while
// it is still the file that was read.
bool removeSessionEntry(const QString &sessionUUID, Date startedAt, const QString &tasksDirectory,
                        const QTimeZone &timeZone, const TaskArchiveHooks &hooks = {});
} // namespace TaskArchive
