#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

// One open session file. Reads are positioned, so no call depends on an earlier one.
class DesktopSessionFile {
public:
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    // What tells an unchanged, appended or replaced file apart, taken from the open file itself
    // so that it describes the bytes that are then read.
    struct FileStamp {
        FileIdentity identity;
        quint64 size = 0;
        bool operator==(const FileStamp &) const = default;
    };

    virtual ~DesktopSessionFile() = default;
    virtual std::optional<FileStamp> stamp() const = 0;
    // The modification time from the same status as the stamp, so that the two describe one
    // state of the file even while it is being written.
    virtual Date modificationDate() const = 0;
    // Reads up to `maxCount` bytes at `offset`: the count read, 0 at the end of the file, -1 on an error.
    virtual qint64 read(quint64 offset, char *into, qint64 maxCount) = 0;
};

// Opens session files; injected so that tests can count what the scanner reads.
class DesktopSessionFileReader {
public:
    virtual ~DesktopSessionFileReader() = default;
    // None when the file cannot be opened or is not a regular file.
    virtual std::unique_ptr<DesktopSessionFile> open(const QString &path) const = 0;

    // The operating system's files.
    static std::shared_ptr<const DesktopSessionFileReader> system();
};

namespace DesktopSessionFiles {
// Exactly `count` bytes at `offset`, or none after an error or an early end of the file.
std::optional<QByteArray> readExactly(DesktopSessionFile &file, quint64 offset, qint64 count);
} // namespace DesktopSessionFiles
