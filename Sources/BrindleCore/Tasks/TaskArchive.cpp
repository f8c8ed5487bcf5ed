#include "BrindleCore/Tasks/TaskArchive.h"

#include "BrindleCore/Tasks/TaskFileAccess.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The log without the lines of that session and start; none when no line matches. Kept lines
// keep their bytes exactly, carriage returns and invalid UTF-8 included.
std::optional<QByteArray> withoutEntry(const QByteArray &log, const QString &sessionUUID, Date startedAt,
                                       const QTimeZone &timeZone) {
    const QList<QByteArray> pieces = log.split('\n');
    QByteArray kept;
    kept.reserve(log.size());
    bool removed = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const auto entries = TaskFolderReader::sessionEntries(QString::fromUtf8(pieces[i]), timeZone);
        if (!entries.isEmpty() && entries.first().startedAt == startedAt &&
            entries.first().sessionUUID.compare(sessionUUID, Qt::CaseInsensitive) == 0) {
            removed = true;
            continue;
        }
        kept.append(pieces[i]);
        if (i + 1 < pieces.size()) kept.append('\n');
    }
    if (!removed) return std::nullopt;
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
    for (const TaskStatusSnapshot &snapshot : snapshots) {
        if (!snapshot.id.startsWith(u"session-") || snapshot.status == TaskExecutionStatus::running ||
            !snapshot.sessionUUID)
            continue;
        removeSessionEntry(*snapshot.sessionUUID, snapshot.startedAt, tasksDirectory, timeZone, hooks);
    }
    return moved;
}

bool removeSessionEntry(const QString &sessionUUID, Date startedAt, const QString &tasksDirectory,
                        const QTimeZone &timeZone, const TaskArchiveHooks &hooks) {
    // A linked log is rewritten where it really lives, so the link stays a link.
    const QString givenPath = tasksDirectory + QStringLiteral("/sessions.log");
    const QString canonicalPath = QFileInfo(givenPath).canonicalFilePath();
    const QString logPath = canonicalPath.isEmpty() ? givenPath : canonicalPath;
    const QString logFolder = QFileInfo(logPath).absolutePath();
    // The dispatch tool appends without a lock shared with us: the new log only replaces the one
    // that was read, and a log that changed in between is read again.
    for (int attempt = 0; attempt < sessionLogAttempts; ++attempt) {
        bool unreadable = false;
        const auto log = readWholeLog(logPath, &unreadable);
        if (unreadable) return false;
        if (!log) continue;
        if (log->bytes.isEmpty()) return false;
        const auto contents = withoutEntry(log->bytes, sessionUUID, startedAt, timeZone);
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

} // namespace TaskArchive
