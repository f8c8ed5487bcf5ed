/*
 * Builds the task list of one task-dispatch folder. It parses "sessions.log" lines into entries
 * and groups the stamped files into records by their 15-character stamp. Each record is paired
 * with the nearest free log line; failing that, with a rollout file under the sessions directory
 * close in modification time; failing that, the newest record takes "current-session". A record's
 * status comes from an exit code in its events file or run log, the age of its last write, and a
 * tmux probe. Unmatched log lines become tasks of their own, and the list is sorted with running
 * tasks first, then newest first.
 */
#include "BrindleCore/Tasks/TaskFolderReader.h"

#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/Foundation/WatchedFolderWalk.h"
#include "BrindleCore/Tasks/StrictLocalDate.h"
#include "BrindleCore/Tasks/TaskFileAccess.h"
#include "BrindleCore/Tasks/TmuxSessionProbe.h"
#include "BrindleCore/Text/Graphemes.h"
#include "BrindleCore/Text/TextLines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool isBlankOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// Trims from both ends with the given test; the result is a view into `text` and must not outlive
// it.
QStringView trimmedOf(QStringView text, bool (*isTrimmed)(QChar)) {
    qsizetype start = 0, end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QStringView trimmedOfBlanksAndTabs(QStringView text) { return trimmedOf(text, isBlankOrTab); }

// ASCII only: other Unicode digits and letters are rejected.
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// An optional sign, then ASCII digits only, within 64 bits.
std::optional<qint64> decimalInteger(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    // A lone sign or empty text has no digits and is rejected.
    if (i == text.size()) return std::nullopt;
    // The digit check runs first, so only ASCII digits pass, whatever toLongLong itself would
    // accept.
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9') return std::nullopt;
    bool ok = false;
    // A value outside 64 bits leaves `ok` false, so "99999999999999999999" gives none.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The last component of a file path, as path rules take it: trailing slashes do not count.
QString lastPathComponent(const QString &path) {
    // Example: "/a/b//" shrinks to "/a/b" and gives "b"; "///" shrinks to "/" and is returned as
    // is; "name" has no slash and comes back whole.
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == u"/") return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// A leading dot names a hidden file, not an extension.
QString withoutPathExtension(const QString &component) {
    // Example: "a.b.jsonl" gives "a.b"; ".hidden" has its dot at 0 and stays whole.
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot > 0 ? component.left(dot) : component;
}

} // namespace

// The later write of the events file and the run log, whichever exist; none when neither does. The
// last message and brief do not count.
std::optional<Date> TaskFolderReader::ArchiveRecord::lastLogActivityAt() const {
    if (eventsModificationDate && runLogModificationDate)
        return std::max(*eventsModificationDate, *runLogModificationDate);
    return eventsModificationDate ? eventsModificationDate : runLogModificationDate;
}

namespace {

FolderWalk::Options rolloutFiles() {
    FolderWalk::Options options;
    options.maximumDepth = 64; // deeper than any real sessions tree; keeps a bind-mount loop finite
    options.sorted = true;
    // Takes the last dot, so only the final extension must be "jsonl", and the dot may not be the
    // first character.
    options.acceptsName = [](QByteArrayView name) {
        const qsizetype dot = name.lastIndexOf('.');
        return name.startsWith("rollout-") && dot > 0 && name.sliced(dot + 1) == "jsonl";
    };
    return options;
}

} // namespace

// With no tmux provider given, the default probe is used.
TaskFolderReader::TaskFolderReader(QString tasksDirectory, QString workingDirectory, QString codexSessionsDirectory,
                                   QTimeZone timeZone, TmuxStatusProvider tmuxStatusProvider,
                                   std::shared_ptr<FolderTreeWatch> watch)
    : tasksDirectory_(std::move(tasksDirectory)), workingDirectory_(std::move(workingDirectory)),
      codexSessionsDirectory_(std::move(codexSessionsDirectory)), timeZone_(std::move(timeZone)),
      tmuxStatusProvider_(tmuxStatusProvider ? std::move(tmuxStatusProvider) : TmuxSessionProbe().provider()),
      rolloutWalk_(std::make_shared<WatchedFolderWalk>(rolloutFiles(), std::move(watch))) {}

// Plain joining; `name` is expected to be a bare file name.
QString TaskFolderReader::filePath(const QString &name) const { return tasksDirectory_ + u'/' + name; }

QList<QStringView> TaskFolderReader::lines(QStringView text) { return TextLines::lines(text); }

// Requires the 8-4-4-4-12 layout of hex digits with hyphens at 8, 13, 18 and 23, and lowercases it
// so spellings that differ in case compare equal.
std::optional<QString> TaskFolderReader::normalizedUUID(std::optional<QStringView> text) {
    if (!text || text->size() != 36) return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? (*text)[i] != u'-' : !isHexDigit((*text)[i])) return std::nullopt;
    }
    return text->toString().toLower();
}

// Lines that fail any field (stamp, id or mode) are dropped silently; the others keep their log
// order.
QList<TaskSessionEntry> TaskFolderReader::sessionEntries(QStringView text, const QTimeZone &timeZone) {
    QList<TaskSessionEntry> entries;
    for (const QStringView line : lines(text)) {
        // Four blank-separated fields (runs of blanks tolerated), then the rest of the line after
        // the one blank that ends the fourth.
        QStringView pieces[4];
        qsizetype position = 0;
        bool complete = true;
        for (auto &piece : pieces) {
            // Only spaces separate fields; a tab stays inside a field.
            while (position < line.size() && line[position] == u' ')
                ++position;
            const qsizetype start = position;
            while (position < line.size() && line[position] != u' ')
                ++position;
            if (position == start) {
                complete = false;
                break;
            }
            piece = line.mid(start, position - start);
        }
        // A line needs at least one character after the blank that ends the fourth field, so a
        // line with only four fields is skipped.
        if (!complete || position + 1 >= line.size()) continue;
        // Further blanks after that one belong to the brief path.
        const QStringView briefPath = line.mid(position + 1);

        const QString stamp = pieces[0].toString() + u' ' + pieces[1].toString();
        const auto startedAt = StrictLocalDate::parse(stamp, u"yyyy-MM-dd HH:mm:ss", timeZone);
        if (!startedAt) continue;
        const auto sessionUUID = normalizedUUID(pieces[2]);
        if (!sessionUUID) continue;
        const auto mode = TaskDispatchModes::fromRawValue(pieces[3]);
        if (!mode) continue;
        entries.append(TaskSessionEntry{*startedAt, *sessionUUID, *mode, briefPath.toString()});
    }
    return entries;
}

// Walks from the last line back, so the latest "EXIT_CODE=" line wins. A line whose value is not a
// plain integer is passed over, and an earlier line may then supply the code.
std::optional<qint64> TaskFolderReader::exitCodeFromEventsContents(QStringView text) {
    static constexpr QStringView prefix = u"EXIT_CODE=";
    const auto all = lines(text);
    for (auto line = all.crbegin(); line != all.crend(); ++line) {
        const QStringView trimmed = trimmedOfBlanksAndTabs(*line);
        if (!trimmed.startsWith(prefix)) continue;
        if (const auto code = decimalInteger(trimmed.mid(prefix.size()))) return code;
    }
    return std::nullopt;
}

// Unlike the events reader, the last match anywhere in the text wins, in any letter case. A
// captured value that decimalInteger rejects leaves the earlier code in place.
std::optional<qint64> TaskFolderReader::exitCodeFromRunLogContents(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("(?i)exit\\s+code:\\s*(-?\\d+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.isValid()) return std::nullopt;
    std::optional<qint64> code;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (const auto value = decimalInteger(match.capturedView(1))) code = value;
    }
    return code;
}

// The id is the last 36 characters of the stem: "rollout-…-<id>.jsonl" gives "<id>" lowercased; a
// stem of 35 characters or fewer gives none.
std::optional<QString> TaskFolderReader::sessionUUIDFromRolloutFilename(const QString &fileName) {
    const QString stem = withoutPathExtension(lastPathComponent(fileName));
    if (!stem.startsWith(u"rollout-") || stem.size() <= 35) return std::nullopt;
    return normalizedUUID(QStringView(stem).right(36));
}

// A relative path is resolved against the process's current directory. The cleaned path plus a
// newline is hashed with SHA-1, and the first 4 digest bytes become 8 hex characters after the
// prefix.
QString TaskFolderReader::tmuxSessionName(const QString &workingDirectoryPath) {
    const QString absolute = QDir::isAbsolutePath(workingDirectoryPath)
                                 ? workingDirectoryPath
                                 : QDir::current().filePath(workingDirectoryPath);
    const QByteArray bytes = (QDir::cleanPath(absolute) + u'\n').toUtf8();
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    return QStringLiteral("codex-task-") + QString::fromLatin1(digest.left(4).toHex());
}

// Takes the last path component without its extension, then strips one leading dashed or
// eight-digit date and its hyphen, so "<date>-fix-login.md" gives "fix-login". An empty result
// gives none.
std::optional<QString> TaskFolderReader::taskNameForBriefPath(const QString &briefPath) {
    static const QRegularExpression datePrefix(QStringLiteral("^(?:\\d{4}-\\d{2}-\\d{2}|\\d{8})-"));
    QString name = withoutPathExtension(lastPathComponent(briefPath.trimmed())).trimmed();
    name.remove(datePrefix);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// Finds the first line that is exactly "user" after trimming. The name comes from the next line
// that is not empty and does not start with "warning:". Leading "#" marks and a continuation
// prefix are removed, and the result is cut to 60 graphemes.
std::optional<QString> TaskFolderReader::taskNameForRunLogContents(QStringView contents) {
    QList<QStringView> all;
    for (const QStringView line : lines(contents))
        all.append(trimmedOfBlanksAndTabs(line));
    const auto user = std::find(all.cbegin(), all.cend(), u"user");
    if (user == all.cend()) return std::nullopt;
    for (auto it = user + 1; it != all.cend(); ++it) {
        QStringView line = *it;
        if (line.isEmpty() || line.startsWith(u"warning:")) continue;
        while (line.startsWith(u'#'))
            line = trimmedOfBlanksAndTabs(line.mid(1));
        // The prefix is three characters, ending in a full-width or an ASCII colon, hence mid(3);
        // blanks and both kinds of colon are then trimmed.
        if (line.startsWith(u"续派：") || line.startsWith(u"续派:"))
            line = trimmedOf(line.mid(3), [](QChar c) { return isBlankOrTab(c) || c == u'：' || c == u':'; });
        if (line.isEmpty()) continue;
        return Graphemes::leading(line.toString(), 60);
    }
    return std::nullopt;
}

// A name must be a 15-character stamp, a hyphen, then one of the four endings. Files that share a
// stamp merge into one record whose id is the stamp. Records come in first-seen order, which the
// sorted listing makes stamp order.
QList<TaskFolderReader::ArchiveRecord> TaskFolderReader::archiveRecords() const {
    enum class Role { events, runLog, lastMessage, brief };
    static const std::pair<QStringView, Role> suffixes[] = {{u"-events.jsonl", Role::events},
                                                            {u"-run.log", Role::runLog},
                                                            {u"-last-message.md", Role::lastMessage},
                                                            {u"-events.brief", Role::brief}};
    QList<ArchiveRecord> records;
    const auto names = TaskFileAccess::visibleEntryNames(tasksDirectory_);
    if (!names) return records;
    QHash<QString, qsizetype> indexByStamp;
    for (const QString &name : *names) {
        if (name.size() < 16 || name[15] != u'-') continue;
        const auto suffix = std::find_if(std::begin(suffixes), std::end(suffixes),
                                         [&](const auto &candidate) { return name.endsWith(candidate.first); });
        if (suffix == std::end(suffixes)) continue;
        const QString stamp = name.left(15);
        const auto startedAt = StrictLocalDate::parse(stamp, u"yyyyMMdd-HHmmss", timeZone_);
        if (!startedAt) continue;
        const QString path = filePath(name);
        const auto status = TaskFileAccess::status(path);
        // lstat-based status, so a link, folder or device under a task file's name is skipped.
        if (!status || !status->isRegularFile) continue;

        auto found = indexByStamp.constFind(stamp);
        if (found == indexByStamp.cend()) {
            found = indexByStamp.insert(stamp, records.size());
            records.append(ArchiveRecord{stamp, *startedAt, {}, {}, {}, {}, {}, {}});
        }
        ArchiveRecord &record = records[*found];
        // Several names with one stamp and one ending (text between the stamp and the ending)
        // overwrite each other, so the last in sorted order wins.
        switch (suffix->second) {
        case Role::events:
            record.eventsPath = path;
            record.eventsModificationDate = status->modifiedAt;
            break;
        case Role::runLog:
            record.runLogPath = path;
            record.runLogModificationDate = status->modifiedAt;
            break;
        case Role::lastMessage:
            record.lastMessagePath = path;
            break;
        case Role::brief:
            record.briefPath = path;
            break;
        }
    }
    return records;
}

// Returns the rollout files carrying a session id and modified within matchWindowSeconds of at
// least one record's events time; with no events times the walk is skipped.
QList<TaskFolderReader::RolloutCandidate>
TaskFolderReader::rolloutCandidates(const QList<Date> &eventsModificationDates) const {
    QList<RolloutCandidate> candidates;
    if (eventsModificationDates.isEmpty()) return candidates;
    // Reused across calls on this thread to keep its capacity; the walk refills it each time.
    thread_local std::vector<FolderWalk::File> files;
    rolloutWalk_->files(QFile::encodeName(codexSessionsDirectory_), files);
    for (const FolderWalk::File &file : files) {
        const QString path = QFile::decodeName(file.path);
        const QString name = lastPathComponent(path);
        const auto sessionUUID = sessionUUIDFromRolloutFilename(name);
        if (!sessionUUID) continue;
        const Date modifiedAt = Date::fromSecondsSince1970(static_cast<double>(file.modified.tv_sec) +
                                                           static_cast<double>(file.modified.tv_nsec) / 1e9);
        const bool nearSomeRecord =
            std::any_of(eventsModificationDates.cbegin(), eventsModificationDates.cend(),
                        [&](Date date) { return std::abs(modifiedAt.secondsSince(date)) <= matchWindowSeconds; });
        if (!nearSomeRecord) continue;
        const QString stem = withoutPathExtension(name);
        std::optional<Date> filenameDate;
        // A stem longer than 26 characters holds "rollout-" plus a 19-character local date
        // starting at offset 8.
        if (stem.size() > 26)
            filenameDate = StrictLocalDate::parse(QStringView(stem).mid(8, 19), u"yyyy-MM-ddTHH-mm-ss", timeZone_);
        candidates.append(RolloutCandidate{path, modifiedAt, filenameDate, *sessionUUID});
    }
    return candidates;
}

namespace {

// How one task-dispatch folder becomes its task list: records tied to sessions, their status
// decided, and the log lines that no record explains added on their own.

using ArchiveRecord = TaskFolderReader::ArchiveRecord;
using RolloutCandidate = TaskFolderReader::RolloutCandidate;

// An exit code with the time its file was last modified, which becomes the task's end time.
struct ExitCode {
    qint64 code = 0;
    Date foundAt; // the modification time of the file that held it
};

// The events file is searched first and the run log only when it has none, each within its last 64
// KiB. A path always comes with its modification date, as archiveRecords sets both together.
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
    // A line farther than matchWindowSeconds from the record's start is not taken, even if it is
    // the nearest.
    if (!best || bestDistance > TaskFolderReader::matchWindowSeconds) return std::nullopt;
    return best;
}

// Ranks candidates by closeness of modification time to the record's events time, then by
// closeness of the date in the filename to the record's start (no date counts as infinitely far),
// then by the smaller path. The winner must still lie within the window. Several records may pick
// the same file.
std::optional<QString> rolloutSession(const QList<RolloutCandidate> &candidates, const ArchiveRecord &record) {
    if (!record.eventsModificationDate) return std::nullopt;
    const Date eventsAt = *record.eventsModificationDate;
    const auto filenameDistance = [&](const RolloutCandidate &candidate) {
        return candidate.filenameDate ? std::abs(candidate.filenameDate->secondsSince(record.startedAt))
                                      : std::numeric_limits<double>::infinity();
    };
    const RolloutCandidate *best = nullptr;
    for (const RolloutCandidate &candidate : candidates) {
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

// A status dispatch has no brief to name the task from.
bool isBriefPathUsable(const TaskSessionEntry &entry) {
    return entry.mode != TaskDispatchMode::status && entry.briefPath != u"status";
}

} // namespace

QList<TaskStatusSnapshot> TaskFolderReader::snapshots(Date now) const {
    // Only the log's last 64 KiB is parsed; a missing log reads as empty.
    const QList<TaskSessionEntry> entries = sessionEntries(
        TaskFileAccess::readTail(filePath(QStringLiteral("sessions.log"))).value_or(QString()), timeZone_);
    const auto currentText = TaskFileAccess::readHead(filePath(QStringLiteral("current-session")));
    const auto currentSessionUUID =
        currentText ? normalizedUUID(QStringView(currentText->trimmed())) : std::optional<QString>();

    QList<ArchiveRecord> records = archiveRecords();
    // With neither records nor lines the result is empty and tmux is not probed.
    if (records.isEmpty() && entries.isEmpty()) return {};
    // Newest first, so each record below takes its nearest free line before older records do.
    std::stable_sort(records.begin(), records.end(),
                     [](const ArchiveRecord &a, const ArchiveRecord &b) { return a.startedAt > b.startedAt; });

    // Log lines are matched against every record before the list is cut: a line that belongs to
    // a record beyond the cut is not lone, and must not be shown (or cleared) as a task of its own.
    std::vector<bool> unmatched(static_cast<size_t>(entries.size()), true);
    QList<std::optional<qsizetype>> matchedEntry;
    for (const ArchiveRecord &record : std::as_const(records)) {
        const auto match = nearestEntry(entries, unmatched, record.startedAt);
        if (match) unmatched[static_cast<size_t>(*match)] = false;
        matchedEntry.append(match);
    }
    // The cut comes after matching, so lines matched by dropped records stay matched and are not
    // shown alone.
    if (records.size() > recordLimit) records.resize(recordLimit);

    QList<std::optional<ExitCode>> exitCodes;
    for (const ArchiveRecord &record : std::as_const(records))
        exitCodes.append(exitCodeOf(record));

    // The newest record with events and no exit code is the only one a running tmux session can
    // keep running.
    std::optional<QString> activeRecordID;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].eventsPath && !exitCodes[i]) {
            activeRecordID = records[i].id;
            break;
        }
    }

    // Probes tmux only when a line is a status dispatch or a kept record lacks an exit code but
    // has a write time; otherwise tmuxRunning stays false with no probe.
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

        // The session id comes from the matched line; else from a nearby rollout file; else, for
        // the newest record only, from "current-session".
        if (entry) {
            snapshot.sessionUUID = entry->sessionUUID;
            snapshot.logLineStartedAt = entry->startedAt;
        } else if (auto rollout = rolloutSession(candidates, record))
            snapshot.sessionUUID = std::move(rollout);
        else if (i == 0)
            snapshot.sessionUUID = currentSessionUUID;

        const auto lastActivity = record.lastLogActivityAt();
        const bool hasEvents = record.eventsPath.has_value();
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
            // Has events, no exit code and recent writes, but is not the one tmux keeps going:
            // failed.
            snapshot.status = TaskExecutionStatus::failed;
        }

        snapshot.isBackgroundTask = entry ? entry->mode == TaskDispatchMode::status : hasEvents;
        if (entry) snapshot.mode = entry->mode;

        // The brief file's text runs through the same name rule as a brief path; the log line's
        // path and the run log are used only when no name came out.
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

    // Every unmatched line that is not a status dispatch becomes a task of its own.
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const TaskSessionEntry &entry = entries[index];
        if (!unmatched[static_cast<size_t>(index)] || entry.mode == TaskDispatchMode::status) continue;
        TaskStatusSnapshot snapshot;
        // Start seconds plus the line's index, so two lines from the same second get distinct ids.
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

    // Running tasks first, then newest start, then id; the id keeps the order fixed when starts
    // are equal.
    std::sort(result.begin(), result.end(), [](const TaskStatusSnapshot &a, const TaskStatusSnapshot &b) {
        const bool aRunning = a.status == TaskExecutionStatus::running;
        const bool bRunning = b.status == TaskExecutionStatus::running;
        if (aRunning != bRunning) return aRunning;
        if (a.startedAt != b.startedAt) return a.startedAt > b.startedAt;
        return a.id < b.id;
    });
    // Every snapshot carries its folder, so later steps such as archiving know where its files
    // are.
    for (TaskStatusSnapshot &snapshot : result)
        snapshot.tasksDirectory = tasksDirectory_;
    return result;
}
