/*
 * Reads bounded windows of task files and inspects entries through POSIX calls. A read opens
 * without blocking and refuses directories. It takes the window's start from fstat of that same
 * descriptor and fills the window with pread. Status uses lstat, so a link reports itself. The
 * folder listing skips dot names and sorts what is left.
 */
#include "BrindleCore/Tasks/TaskFileAccess.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TaskFileAccess {

namespace {
// Non-blocking so that a pipe or device left under a task file's name cannot stall the tracker.
int openForReading(const QString &path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// Loops because pread may return fewer bytes than asked. A zero return means end of file, so a
// file shorter than `limit` gives a shorter buffer. EINTR retries instead of failing.
std::optional<QByteArray> readAt(int fd, qint64 offset, qint64 limit) {
    QByteArray bytes;
    bytes.resize(limit);
    qint64 filled = 0;
    while (filled < limit) {
        // pread leaves the descriptor's offset alone, so each call names its absolute position.
        const ssize_t got = ::pread(fd, bytes.data() + filled, static_cast<size_t>(limit - filled), offset + filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

std::optional<QString> read(const QString &path, qint64 limit, bool fromEnd) {
    const int fd = openForReading(path);
    if (fd < 0) return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat info {};
    // fstat on the opened descriptor, not the path, so the file checked is the file read even if
    // the name is replaced in between.
    if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) {
        qint64 offset = 0;
        // Only a regular file's size tells where its end is; anything else is read from offset 0.
        // Example: size 100000, limit 65536 gives offset 34464.
        if (fromEnd && S_ISREG(info.st_mode) && info.st_size > limit) offset = info.st_size - limit;
        bytes = readAt(fd, offset, limit);
    }
    ::close(fd);
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}
} // namespace

std::optional<QString> readHead(const QString &path, qint64 limit) { return read(path, limit, false); }

std::optional<QString> readTail(const QString &path, qint64 limit) { return read(path, limit, true); }

std::optional<FileStatus> status(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    FileStatus result;
    result.isRegularFile = S_ISREG(info.st_mode);
    result.isDirectory = S_ISDIR(info.st_mode);
    // The integer nanosecond stamp compares exactly; the double-based date below can lose the last
    // digits.
    result.modifiedNanoseconds = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    result.modifiedAt = Date::fromSecondsSince1970(static_cast<double>(info.st_mtim.tv_sec) +
                                                   static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
    result.size = info.st_size;
    result.device = info.st_dev;
    result.inode = info.st_ino;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    result.permissions = info.st_mode & 07777;
    return result;
}

std::optional<QStringList> visibleEntryNames(const QString &folder) {
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory) return std::nullopt;
    QStringList names;
    while (const dirent *entry = ::readdir(directory)) {
        // Also drops "." and "..".
        if (entry->d_name[0] == '.') continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(directory);
    // readdir gives no set order; sorting gives callers a stable one.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace TaskFileAccess
