#include "BrindleCore/Tasks/TaskArchive.h"

#include "BrindleCore/Tasks/TaskFileAccess.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"
#include "BrindleCore/Text/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a record stamp ("yyyyMMdd-HHmmss") names record files; anything else could reach outside
// the folder once joined to a path.
bool isRecordStamp(const QString &id) {
    if (id.size() != 15) return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        if (i == 8 ? id[i] != u'-' : (id[i] < u'0' || id[i] > u'9')) return false;
    }
    return true;
}

// A rename that fails rather than replace what is at the destination, atomically: checking first
// would leave a moment in which a file arriving there is overwritten.
bool moveWithoutReplacing(const QString &source, const QString &destination) {
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(destination);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // File systems without the flag: a hard link refuses a taken name just as well.
    if (::link(from.constData(), to.constData()) != 0) return false;
    if (::unlink(from.constData()) != 0) {
        ::unlink(to.constData());
        return false;
    }
    return true;
}

QSet<QString> archiveRecords(const QStringList &ids, const QString &tasksDirectory, const TaskArchiveHooks &hooks) {
    QSet<QString> moved;
    QStringList stamps;
    for (const QString &id : ids)
        if (isRecordStamp(id)) stamps.append(id);
    if (stamps.isEmpty()) return moved;
    const QString archiveFolder = tasksDirectory + QStringLiteral("/archived");
    if (!QDir().mkpath(archiveFolder)) return moved;
    for (const QString &id : std::as_const(stamps)) {
        for (const QStringView suffix : TaskArchive::recordSuffixes) {
            const QString name = id + suffix.toString();
            const QString source = tasksDirectory + u'/' + name;
            if (!TaskFileAccess::status(source)) continue;
            const QString destination = archiveFolder + u'/' + name;
            if (hooks.beforeMove) hooks.beforeMove(destination);
            if (moveWithoutReplacing(source, destination)) moved.insert(id);
        }
    }
    return moved;
}

struct LogContents {
    QByteArray bytes;
    TaskFileAccess::FileStatus status;
};

// The whole log and the stamp it had, read from one open file; none when it changed meanwhile.
std::optional<LogContents> readWholeLog(const QString &path, bool *unreadable) {
    *unreadable = true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<LogContents> result;
    const auto before = TaskFileAccess::status(path);
    if (before && before->isRegularFile) {
        QByteArray bytes;
        char buffer[65536];
        bool failed = false;
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed = true;
            if (got <= 0) break;
            bytes.append(buffer, got);
        }
        const auto after = TaskFileAccess::status(path);
        if (!failed) {
            *unreadable = false;
            if (after && before->sameContentsStampAs(*after) && bytes.size() == after->size)
                result = LogContents{std::move(bytes), *after};
        }
    }
    ::close(fd);
    return result;
}

// One "sessions.log" line as a task names it.
struct LogLine {
    QString sessionUUID; // lower case
    Date startedAt;
    bool operator==(const LogLine &) const = default;
};

bool isLoneLine(const TaskStatusSnapshot &task) { return task.id.startsWith(u"session-"); }

// The line a task was read from, if it names one.
std::optional<LogLine> logLineOf(const TaskStatusSnapshot &task) {
    if (!task.sessionUUID) return std::nullopt;
    if (isLoneLine(task)) return LogLine{task.sessionUUID->toLower(), task.startedAt};
    if (task.logLineStartedAt) return LogLine{task.sessionUUID->toLower(), *task.logLineStartedAt};
    return std::nullopt;
}

// The log without the given lines; none when no line matches. Lines are split and read as the
// folder's reader reads them, so a line it lists is the line that goes, with the one line break
// that ends it. Every other byte stays exactly, carriage returns and invalid UTF-8 included.
std::optional<QByteArray> withoutLines(const QByteArray &log, const QList<LogLine> &lines, const QTimeZone &timeZone) {
    QByteArray kept;
    kept.reserve(log.size());
    qsizetype copiedUpTo = 0;
    bool removed = false;
    for (const QByteArrayView text : TextLines::lines(QByteArrayView(log))) {
        const auto entries = TaskFolderReader::sessionEntries(QString::fromUtf8(text), timeZone);
        if (entries.isEmpty() || std::none_of(lines.cbegin(), lines.cend(), [&](const LogLine &line) {
                return entries.first().startedAt == line.startedAt &&
                       entries.first().sessionUUID.compare(line.sessionUUID, Qt::CaseInsensitive) == 0;
            }))
            continue;
        const qsizetype start = text.data() - log.constData();
        const qsizetype end = start + text.size();
        kept.append(log.constData() + copiedUpTo, start - copiedUpTo);
        copiedUpTo = end < log.size() ? end + TextLines::breakLength(QByteArrayView(log), end) : end;
        removed = true;
    }
    if (!removed) return std::nullopt;
    kept.append(log.constData() + copiedUpTo, log.size() - copiedUpTo);
    return kept;
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        written += done;
    }
    return true;
}

// A hidden file beside the log, so the readers of the folder never see it.
std::optional<QByteArray> writeTemporaryBeside(const QString &folder, const QByteArray &contents, mode_t permissions) {
    QByteArray path = QFile::encodeName(folder + QStringLiteral("/.sessions.log.XXXXXX"));
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool ok = ::fchmod(fd, permissions) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.constData());
        return std::nullopt;
    }
    return path;
}

// Rewrites the log without the given lines in one go; true when a line went and the new log is
// in place.
bool removeLogLines(const QList<LogLine> &lines, const QString &tasksDirectory, const QTimeZone &timeZone,
                    const TaskArchiveHooks &hooks) {
    if (lines.isEmpty()) return false;
    // A linked log is rewritten where it really lives, so the link stays a link.
    const QString givenPath = tasksDirectory + QStringLiteral("/sessions.log");
    const QString canonicalPath = QFileInfo(givenPath).canonicalFilePath();
    const QString logPath = canonicalPath.isEmpty() ? givenPath : canonicalPath;
    const QString logFolder = QFileInfo(logPath).absolutePath();
    // The dispatch tool appends without a lock shared with us: the new log only replaces the one
    // that was read, and a log that changed in between is read again.
    for (int attempt = 0; attempt < TaskArchive::sessionLogAttempts; ++attempt) {
        bool unreadable = false;
        const auto log = readWholeLog(logPath, &unreadable);
        if (unreadable) return false;
        if (!log) continue;
        if (log->bytes.isEmpty()) return false;
        const auto contents = withoutLines(log->bytes, lines, timeZone);
        if (!contents) return false;
        if (hooks.beforeLogReplace) hooks.beforeLogReplace(attempt);

        const auto temporary = writeTemporaryBeside(logFolder, *contents, log->status.permissions);
        if (!temporary) return false;
        const auto now = TaskFileAccess::status(logPath);
        if (!now || !now->sameContentsStampAs(log->status)) {
            ::unlink(temporary->constData());
            continue;
        }
        if (::rename(temporary->constData(), QFile::encodeName(logPath).constData()) != 0) {
            ::unlink(temporary->constData());
            return false;
        }
        return true;
    }
    return false;
}

// The ids of the records whose files are in the folder now.
QSet<QString> recordsInFolder(const QString &tasksDirectory, const QTimeZone &timeZone) {
    const TaskFolderReader reader(tasksDirectory, QString(), QString(), timeZone,
                                  [](const QString &) { return false; });
    QSet<QString> ids;
    for (const TaskFolderReader::ArchiveRecord &record : reader.archiveRecords())
        ids.insert(record.id);
    return ids;
}

// Removes the lines of the tasks that `leaves` picks. A line that a record staying in the folder
// took too (the log holds it twice) stays: the record would otherwise lose its session.
bool removeLinesOfLeavingTasks(const QList<TaskStatusSnapshot> &snapshots,
                               const std::function<bool(const TaskStatusSnapshot &)> &leaves,
                               const QString &tasksDirectory, const QTimeZone &timeZone,
                               const TaskArchiveHooks &hooks) {
    QList<LogLine> leaving, staying;
    for (const TaskStatusSnapshot &snapshot : snapshots) {
        const auto line = logLineOf(snapshot);
        if (!line) continue;
        if (leaves(snapshot))
            leaving.append(*line);
        else if (!isLoneLine(snapshot))
            staying.append(*line);
    }
    leaving.removeIf([&](const LogLine &line) { return staying.contains(line); });
    return removeLogLines(leaving, tasksDirectory, timeZone, hooks);
}

} // namespace

namespace TaskArchive {

bool archiveRecord(const QString &id, const QString &tasksDirectory, const TaskArchiveHooks &hooks) {
    return archiveRecords({id}, tasksDirectory, hooks).contains(id);
}

QSet<QString> archiveCompletedRecords(const QString &tasksDirectory, const QList<TaskStatusSnapshot> &snapshots,
                                      const QTimeZone &timeZone, const TaskArchiveHooks &hooks) {
    QStringList clearable;
    for (const TaskStatusSnapshot &snapshot : snapshots)
        if (TaskExecutionStatuses::isClearable(snapshot.status)) clearable.append(snapshot.id);
    const QSet<QString> moved = archiveRecords(clearable, tasksDirectory, hooks);
    // A record some of whose files could not move is still listed, and keeps its line.
    const QSet<QString> left = moved.isEmpty() ? QSet<QString>() : recordsInFolder(tasksDirectory, timeZone);
    removeLinesOfLeavingTasks(
        snapshots,
        [&](const TaskStatusSnapshot &task) {
            if (isLoneLine(task)) return task.status != TaskExecutionStatus::running;
            return moved.contains(task.id) && !left.contains(task.id);
        },
        tasksDirectory, timeZone, hooks);
    return moved;
}

bool archiveTask(const TaskStatusSnapshot &task, const QList<TaskStatusSnapshot> &folderSnapshots,
                 const QString &tasksDirectory, const QTimeZone &timeZone, const TaskArchiveHooks &hooks) {
    const auto fresh = std::find_if(folderSnapshots.cbegin(), folderSnapshots.cend(),
                                    [&](const TaskStatusSnapshot &s) { return s.id == task.id; });
    if (fresh == folderSnapshots.cend() || fresh->status == TaskExecutionStatus::running) return false;
    const auto isTheTask = [&](const TaskStatusSnapshot &s) { return s.id == task.id; };
    if (archiveRecord(task.id, tasksDirectory, hooks)) {
        if (!recordsInFolder(tasksDirectory, timeZone).contains(task.id))
            removeLinesOfLeavingTasks(folderSnapshots, isTheTask, tasksDirectory, timeZone, hooks);
        return true;
    }
    // A lone line's id carries its place in the log, which moves as lines come and go: the line
    // goes only while it is still the one the user saw.
    if (!isLoneLine(task) || !fresh->sessionUUID || !task.sessionUUID || *fresh->sessionUUID != *task.sessionUUID ||
        fresh->startedAt != task.startedAt)
        return false;
    return removeLinesOfLeavingTasks(folderSnapshots, isTheTask, tasksDirectory, timeZone, hooks);
}

bool removeSessionEntry(const QString &sessionUUID, Date startedAt, const QString &tasksDirectory,
                        const QTimeZone &timeZone, const TaskArchiveHooks &hooks) {
    return removeLogLines({LogLine{sessionUUID.toLower(), startedAt}}, tasksDirectory, timeZone, hooks);
}

} // namespace TaskArchive
