#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// The few file operations of the task readers, each bounded and none following a symbolic link
// where a kind of file is asked for.
namespace TaskFileAccess {

inline constexpr qint64 readLimit = 65536;

// The first `limit` bytes (the whole file when smaller), decoded as UTF-8 with invalid bytes
// replaced. None when the file cannot be opened or read.
std::optional<QString> readHead(const QString &path, qint64 limit = readLimit);
// The last `limit` bytes, decoded the same way; a character cut at the window's start is replaced.
std::optional<QString> readTail(const QString &path, qint64 limit = readLimit);

struct FileStatus {
    bool isRegularFile = false; // the entry itself, not what a link points to
    bool isDirectory = false;
    Date modifiedAt;
    qint64 size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t permissions = 0;
    qint64 modifiedNanoseconds = 0; // the exact stamp, for telling a rewritten file apart

    bool sameContentsStampAs(const FileStatus &other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
};
std::optional<FileStatus> status(const QString &path);

// The names of a folder's entries, hidden ones (a leading ".") left out, sorted. None when the
// folder cannot be listed.
std::optional<QStringList> visibleEntryNames(const QString &folder);

} // namespace TaskFileAccess
