// How one task-dispatch folder becomes its task list: records tied to sessions, their status
// decided, and the log lines that no record explains added on their own.
#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/Tasks/TaskFileAccess.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using ArchiveRecord = TaskFolderReader::ArchiveRecord;
using RolloutCandidate = TaskFolderReader::RolloutCandidate;

struct ExitCode {
    qint64 code = 0;
    Date foundAt; // the modification time of the file that held it
};

// The events file is tried first and the run log second. A file whose tail cannot be read, or
// holds no exit line, falls through to the next one. This relies on each record's modification
// date being set whenever its path is.
std::optional<ExitCode> exitCodeOf(const ArchiveRecord &record) {
    if (record.eventsPath) {
        if (const auto text = TaskFileAccess::readTail(*record.eventsPath))
            if (const auto code = TaskFolderReader::exitCodeFromEventsContents(*text))
                return ExitCode{*code, *record.eventsModificationDate};
    }
    if (record.runLogPath) {
        if (const auto text = TaskFileAccess::readTail(*record.runLogPath))
            if (const auto code = TaskFolderReader::exitCodeFromRunLogContents(*text))
                return ExitCode{*code, *record.runLogModificationDate};
    }
    return std::nullopt;
}

// The unmatched log line nearest to the record's start (the earlier line on a tie), if near enough.
std::optional<qsizetype> nearestEntry(const QList<TaskSessionEntry> &entries, const std::vector<bool> &unmatched,
                                      Date startedAt) {
    // This is a linear scan over the lines not yet taken. Because the comparison is strict, the
    // first of equally distant lines wins. For example, with a record at 12:00:00 and lines at
    // 11:58:00 and 12:02:00, both are 120 s away and the earlier line is kept.
    std::optional<qsizetype> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (!unmatched[static_cast<size_t>(index)]) continue;
        const double distance = std::abs(entries[index].startedAt.secondsSince(startedAt));
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    // A distance of exactly 600 s is still accepted, since only a larger one is rejected.
    if (!best || bestDistance > TaskFolderReader::matchWindowSeconds) return std::nullopt;
    return best;
}

// Without an events modification time there is nothing to compare rollouts against. Candidates are
// ranked by closeness of their modification time to that time. Ties go to the filename date nearer
// the record's start, where a missing filename date counts as infinitely far. Remaining ties go to
// the smaller path.
std::optional<QString> rolloutSession(const QList<RolloutCandidate> &candidates, const ArchiveRecord &record) {
    if (!record.eventsModificationDate) return std::nullopt;
    const Date eventsAt = *record.eventsModificationDate;
    const auto filenameDistance = [&](const RolloutCandidate &candidate) {
        return candidate.filenameDate ? std::abs(candidate.filenameDate->secondsSince(record.startedAt))
                                      : std::numeric_limits<double>::infinity();
    };
    const RolloutCandidate *best = nullptr;
    for (const RolloutCandidate &candidate : candidates) {
        // The first candidate is taken without comparison, so any non-empty list yields a best
        // candidate before the window check.
        if (!best) {
            best = &candidate;
            continue;
        }
        const double distance = std::abs(candidate.modificationDate.secondsSince(eventsAt));
        const double bestDistance = std::abs(best->modificationDate.secondsSince(eventsAt));
        if (distance != bestDistance) {
            if (distance < bestDistance) best = &candidate;
            continue;
        }
        const double byName = filenameDistance(candidate), bestByName = filenameDistance(*best);
        if (byName != bestByName) {
            if (byName < bestByName) best = &candidate;
            continue;
        }
        if (candidate.path < best->path) best = &candidate;
    }
    if (!best || std::abs(best->modificationDate.secondsSince(eventsAt)) > TaskFolderReader::matchWindowSeconds)
        return std::nullopt;
    return best->sessionUUID;
}

// A status-mode line, or one whose rest reads "status", names no brief file to take a task name
// from.
bool isBriefPathUsable(const TaskSessionEntry &entry) {
    return entry.mode != TaskDispatchMode::status && entry.briefPath != u"status";
}

} // namespace

QList<TaskStatusSnapshot> TaskFolderReader::snapshots(Date now) const {
    const QList<TaskSessionEntry> entries = sessionEntries(
        TaskFileAccess::readTail(filePath(QStringLiteral("sessions.log"))).value_or(QString()), timeZone_);
    // The marker is only a fallback, used for the newest record's session when neither a log line
    // nor a rollout names one.
    const auto currentText = TaskFileAccess::readHead(filePath(QStringLiteral("current-session")));
    const auto currentSessionUUID =
        currentText ? normalizedUUID(QStringView(currentText->trimmed())) : std::optional<QString>();

    QList<ArchiveRecord> records = archiveRecords();
    // With nothing to show, the function returns before tmux is asked or any rollout folder is
    // listed.
    if (records.isEmpty() && entries.isEmpty()) return {};
    // The sort is stable, so records with equal starts keep the order archiveRecords gave them.
    std::stable_sort(records.begin(), records.end(),
                     [](const ArchiveRecord &a, const ArchiveRecord &b) { return a.startedAt > b.startedAt; });

    // Log lines are matched against every record before the list is cut: a line that belongs to
    // a record beyond the cut is not lone, and must not be shown (or cleared) as a task of its own.
    std::vector<bool> unmatched(static_cast<size_t>(entries.size()), true);
    // This list parallels records by index. Matching runs newest first, so a newer record claims a
    // shared nearby line, and each line is taken at most once.
    QList<std::optional<qsizetype>> matchedEntry;
    for (const ArchiveRecord &record : std::as_const(records)) {
        const auto match = nearestEntry(entries, unmatched, record.startedAt);
        if (match) unmatched[static_cast<size_t>(*match)] = false;
        matchedEntry.append(match);
    }
    // matchedEntry keeps its full length, but from here on only the first recordLimit indices are
    // read.
    if (records.size() > recordLimit) records.resize(recordLimit);

    QList<std::optional<ExitCode>> exitCodes;
    for (const ArchiveRecord &record : std::as_const(records))
        exitCodes.append(exitCodeOf(record));

    // Only the newest record with an events file and no exit code can count as running in tmux.
    // Older ones in that state end up interrupted or failed.
    std::optional<QString> activeRecordID;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].eventsPath && !exitCodes[i]) {
            activeRecordID = records[i].id;
            break;
        }
    }

    // tmux is asked only if some line is in status mode, or some kept record has no exit code but
    // has log activity. Otherwise tmuxRunning stays false and the provider is never called.
    bool asksTmux = std::any_of(entries.cbegin(), entries.cend(),
                                [](const TaskSessionEntry &entry) { return entry.mode == TaskDispatchMode::status; });
    for (qsizetype i = 0; i < records.size() && !asksTmux; ++i)
        asksTmux = !exitCodes[i] && records[i].lastLogActivityAt().has_value();
    const bool tmuxRunning = asksTmux && tmuxStatusProvider_(tmuxSessionName(workingDirectory_));

    QList<Date> eventsTimes;
    for (const ArchiveRecord &record : std::as_const(records))
        if (record.eventsModificationDate) eventsTimes.append(*record.eventsModificationDate);
    const QList<RolloutCandidate> candidates = rolloutCandidates(eventsTimes);

    QList<TaskStatusSnapshot> result;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ArchiveRecord &record = records[i];
        const TaskSessionEntry *entry = matchedEntry[i] ? &entries[*matchedEntry[i]] : nullptr;
        TaskStatusSnapshot snapshot;
        snapshot.id = record.id;
        snapshot.startedAt = record.startedAt;

        // The session is taken from the matched log line first, then from the nearest rollout
        // file, then from the current-session marker for the newest record only.
        if (entry)
            snapshot.sessionUUID = entry->sessionUUID;
        else if (auto rollout = rolloutSession(candidates, record))
            snapshot.sessionUUID = std::move(rollout);
        else if (i == 0)
            snapshot.sessionUUID = currentSessionUUID;

        const auto lastActivity = record.lastLogActivityAt();
        const bool hasEvents = record.eventsPath.has_value();
        // Exit code 0 means done and any other code means failed, ending at the file's change
        // time. Without an exit code, a record idle for over 600 s is interrupted, unless it has
        // events and tmux runs. A record with events but no live tmux, or one not the active
        // record, is failed. For example, events last changed 300 s ago with tmux gone gives
        // failed, and 700 s ago gives interrupted.
        if (const auto &exit = exitCodes[i]) {
            snapshot.status = exit->code == 0 ? TaskExecutionStatus::done : TaskExecutionStatus::failed;
            snapshot.exitCode = exit->code;
            snapshot.endedAt = exit->foundAt;
        } else if ((!tmuxRunning || !hasEvents) && lastActivity &&
                   now.secondsSince(*lastActivity) > matchWindowSeconds) {
            snapshot.status = TaskExecutionStatus::interrupted;
            snapshot.endedAt = lastActivity;
        } else if (!hasEvents || (record.id == activeRecordID && tmuxRunning)) {
            snapshot.status = TaskExecutionStatus::running;
        } else {
            snapshot.status = TaskExecutionStatus::failed;
        }

        // A matched line decides by its mode. An unmatched record counts as background when it has
        // an events file.
        snapshot.isBackgroundTask = entry ? entry->mode == TaskDispatchMode::status : hasEvents;
        if (entry) snapshot.mode = entry->mode;

        // The name sources are tried in order: the brief file, the matched line's brief path, then
        // the head of the run log. Each later source is used only when the earlier ones gave no
        // name.
        if (record.briefPath)
            if (const auto brief = TaskFileAccess::readHead(*record.briefPath))
                snapshot.taskName = taskNameForBriefPath(*brief);
        if (!snapshot.taskName && entry && isBriefPathUsable(*entry))
            snapshot.taskName = taskNameForBriefPath(entry->briefPath);
        if (!snapshot.taskName && record.runLogPath)
            if (const auto runLog = TaskFileAccess::readHead(*record.runLogPath))
                snapshot.taskName = taskNameForRunLogContents(*runLog);

        if (record.lastMessagePath) snapshot.lastMessage = TaskFileAccess::readHead(*record.lastMessagePath);
        result.append(std::move(snapshot));
    }

    // Unmatched status-mode lines are dropped rather than shown as tasks of their own.
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const TaskSessionEntry &entry = entries[index];
        if (!unmatched[static_cast<size_t>(index)] || entry.mode == TaskDispatchMode::status) continue;
        TaskStatusSnapshot snapshot;
        // The line index keeps ids unique when two lines start in the same second. For example, a
        // start of 1000 s at index 3 gives "session-1000-3". A start that cannot convert to an
        // integer gives 0.
        snapshot.id = QStringLiteral("session-%1-%2")
                          .arg(checkedInteger<qint64>(entry.startedAt.secondsSince1970).value_or(0))
                          .arg(index);
        snapshot.startedAt = entry.startedAt;
        snapshot.sessionUUID = entry.sessionUUID;
        snapshot.mode = entry.mode;
        if (entry.briefPath != u"status") snapshot.taskName = taskNameForBriefPath(entry.briefPath);
        snapshot.isBackgroundTask = false;
        // The dispatch tool writes its line before the task's files: a line that young belongs to
        // a task that is still starting, not to one that failed.
        snapshot.status = now.secondsSince(entry.startedAt) < matchWindowSeconds ? TaskExecutionStatus::running
                                                                                 : TaskExecutionStatus::failed;
        result.append(std::move(snapshot));
    }

    // Running tasks come first, then newer starts, and equal starts are ordered by ascending id.
    std::sort(result.begin(), result.end(), [](const TaskStatusSnapshot &a, const TaskStatusSnapshot &b) {
        const bool aRunning = a.status == TaskExecutionStatus::running;
        const bool bRunning = b.status == TaskExecutionStatus::running;
        if (aRunning != bRunning) return aRunning;
        if (a.startedAt != b.startedAt) return a.startedAt > b.startedAt;
        return a.id < b.id;
    });
    for (TaskStatusSnapshot &snapshot : result)
        snapshot.tasksDirectory = tasksDirectory_;
    return result;
}
