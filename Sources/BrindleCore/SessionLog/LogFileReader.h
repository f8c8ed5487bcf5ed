#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <optional>

// Positioned reads of log files that another program may be appending to. An interface so that
// tests can see exactly which files are opened and which bytes are read.
class LogFileReader {
public:
    class File {
    public:
        virtual ~File() = default;
        // The size, found by seeking to the end; none on error.
        virtual std::optional<qint64> size() = 0;
        // Reads up to `length` bytes from `offset` into `buffer`; fewer only at the end of the file.
        // Gives the number read, or none on a read error.
        virtual std::optional<qint64> read(qint64 offset, char *buffer, qint64 length) = 0;
    };

    virtual ~LogFileReader() = default;
    // Opens read-only a file named by its path as the file system holds it; none when it can't be
    // opened. The file is closed when the handle goes.
    virtual std::unique_ptr<File> open(const QByteArray &nativePath) const = 0;
};
