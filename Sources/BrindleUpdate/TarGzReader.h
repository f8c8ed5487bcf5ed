#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Reads a gzip-compressed tar archive entry by entry, in one forward pass and bounded memory,
// without touching the file system. Link targets and device numbers are never interpreted: the
// caller sees each entry's type and decides.
class TarGzReader {
public:
    enum class EntryType { regularFile, directory, symbolicLink, hardLink, characterDevice, blockDevice, fifo, other };
    struct Entry {
        QString path; // as stored, UTF-8 decoded
        EntryType type = EntryType::other;
        std::uint32_t mode = 0;
        std::int64_t size = 0;
    };
    enum class Status { ok, unreadable, malformed, tooLarge };

    // A stream that expands to more than `largestExpansion` bytes stops with tooLarge.
    explicit TarGzReader(const QString &path, std::int64_t largestExpansion);
    ~TarGzReader();
    TarGzReader(const TarGzReader &) = delete;
    TarGzReader &operator=(const TarGzReader &) = delete;

    // Calls `onEntry` for each entry; it returns false to stop. For a regular file `onData`
    // then receives its contents in pieces (it may be empty, and it returns false to stop).
    Status read(const std::function<bool(const Entry &)> &onEntry,
                const std::function<bool(const char *, qsizetype)> &onData = {});

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};
