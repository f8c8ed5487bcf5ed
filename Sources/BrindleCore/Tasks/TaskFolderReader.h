#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/WatchedFolderWalk.h"
#include "BrindleCore/Tasks/TaskSessionEntry.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

// Whether the tmux session of the given name exists.
using TmuxStatusProvider = std::function<bool(const QString &sessionName)>;

// The reader of one task-dispatch folder (a project's ".codex-tasks"): its session log, its
// "current-session" marker and the record files of its tasks, turned into task snapshots. It never
// writes, reads every file afresh and within fixed bounds, and never fails: whatever cannot be
// read simply yields nothing. Blocking: for the tracker's worker thread.
class TaskFolderReader {
public:
    // All files of one task, grouped by the stamp that begins their names.
    struct ArchiveRecord {
        QString id; // the "yyyyMMdd-HHmmss" stamp
        Date startedAt;
        std::optional<QString> eventsPath;
        std::optional<Date> eventsModificationDate;
        std::optional<QString> runLogPath;
        std::optional<Date> runLogModificationDate;
        std::optional<QString> lastMessagePath;
        std::optional<QString> briefPath;

        // The later change of the events file and the run log, if the record has either.
        std::optional<Date> lastLogActivityAt() const;
        bool operator==(const ArchiveRecord &) const = default;
    };

    // A Codex rollout file that may belong to a record.
    struct RolloutCandidate {
        QString path;
        Date modificationDate;
        std::optional<Date> filenameDate;
        QString sessionUUID; // lower case
        bool operator==(const RolloutCandidate &) const = default;
    };

    // A log line or rollout file belongs to a record within this many
    // seconds, and logs that have been still for longer than this belong to a stopped task.
    static constexpr double matchWindowSeconds = 600;
    // Record sets larger than this are cut to the newest ones.
    static constexpr int recordLimit = 50;

    // Without a tmux provider, the real tmux is asked (TmuxSessionProbe's defaults). With `watch`,
    // only the session folders that changed since the last look are listed again.
    TaskFolderReader(QString tasksDirectory, QString workingDirectory, QString codexSessionsDirectory,
                     QTimeZone timeZone, TmuxStatusProvider tmuxStatusProvider = {},
                     std::shared_ptr<FolderTreeWatch> watch = nullptr);

    const QString &tasksDirectory() const { return tasksDirectory_; }
    const QString &workingDirectory() const { return workingDirectory_; }
    const QString &codexSessionsDirectory() const { return codexSessionsDirectory_; }
    const QTimeZone &timeZone() const { return timeZone_; }

    // The folder's tasks: running ones first, then newest first, equal starts by id.
    QList<TaskStatusSnapshot> snapshots(Date now) const;

    // Session-log lines in line order; malformed lines are skipped without a word.
    static QList<TaskSessionEntry> sessionEntries(QStringView text, const QTimeZone &timeZone);
    // The last "EXIT_CODE=<integer>" line, searched upwards.
    static std::optional<qint64> exitCodeFromEventsContents(QStringView text);
    // The last "exit code: <integer>" anywhere in the text, in any letter case.
    static std::optional<qint64> exitCodeFromRunLogContents(const QString &text);
    static std::optional<QString> sessionUUIDFromRolloutFilename(const QString &fileName);
    // The name the dispatch tool gives the project's tmux session: "codex-task-" and the first
    // four bytes of the SHA-1 of the standardised path and a line feed, in hexadecimal.
    static QString tmuxSessionName(const QString &workingDirectoryPath);

    // The reader's own steps; pure or reading only this folder.
    static std::optional<QString> normalizedUUID(std::optional<QStringView> text);
    static std::optional<QString> taskNameForBriefPath(const QString &briefPath);
    static std::optional<QString> taskNameForRunLogContents(QStringView contents);
    // Split at every kind of line break; empty lines are dropped.
    static QList<QStringView> lines(QStringView text);
    QList<ArchiveRecord> archiveRecords() const;
    QList<RolloutCandidate> rolloutCandidates(const QList<Date> &eventsModificationDates) const;

private:
    QString filePath(const QString &name) const;

    QString tasksDirectory_;
    QString workingDirectory_;
    QString codexSessionsDirectory_;
    QTimeZone timeZone_;
    TmuxStatusProvider tmuxStatusProvider_;
    // Shared by the copies: they look at the same folders.
    std::shared_ptr<WatchedFolderWalk> rolloutWalk_;
};
