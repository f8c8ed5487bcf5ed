/*
 * Inflates a gzip file on the fly and parses the result as a tar archive, one 512-byte header at a
 * time. The private Stream owns the file, the zlib state and a running count of inflated bytes.
 * read takes every byte through Stream::readExactly, so the expansion limit covers headers, data
 * and padding alike. For each header, read checks the checksum, parses the size and mode, and
 * takes the name from a preceding GNU 'L' record or the ustar prefix. It then hands the entry to
 * onEntry and consumes the entry's data and padding, passing regular-file data to onData.
 */
#include "BrindleUpdate/TarGzReader.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <zlib.h>

struct TarGzReader::Stream {
    QFile file;
    z_stream zlib{};
    // Set only after inflateInit2 succeeds, so the destructor calls inflateEnd only on initialised
    // state.
    bool zlibReady = false;
    // Once inflate reports the gzip end, any further request for bytes fails as malformed instead
    // of calling inflate again.
    bool ended = false;
    // Compressed bytes stay in zlib.next_in/avail_in between calls, so several readExactly calls
    // may share one file chunk.
    std::array<char, 64 * 1024> input{};
    // Counts every inflated byte handed out; readExactly fails with tooLarge as soon as it passes
    // largestExpansion.
    std::int64_t expanded = 0;
    std::int64_t largestExpansion = 0;

    ~Stream() {
        if (zlibReady) inflateEnd(&zlib);
    }

    // Fills exactly `length` bytes; false at the end of the stream or on an error (`status`).
    bool readExactly(char *out, qsizetype length, Status &status) {
        // Inflates straight into the caller's buffer; the loop ends only when zlib has filled all
        // of it.
        zlib.next_out = reinterpret_cast<Bytef *>(out);
        zlib.avail_out = static_cast<uInt>(length);
        while (zlib.avail_out > 0) {
            if (ended) {
                status = Status::malformed;
                return false;
            }
            // Refill only once the last chunk is used up; a read of 0 bytes before enough output
            // means a truncated stream (malformed), a negative read an I/O error.
            if (zlib.avail_in == 0) {
                const qint64 got = file.read(input.data(), static_cast<qint64>(input.size()));
                if (got < 0) {
                    status = Status::unreadable;
                    return false;
                }
                if (got == 0) {
                    status = Status::malformed;
                    return false;
                }
                zlib.next_in = reinterpret_cast<Bytef *>(input.data());
                zlib.avail_in = static_cast<uInt>(got);
            }
            // The drop in avail_out is what this call produced: asking 512 and having 200 left
            // adds 312 to expanded.
            const uInt before = zlib.avail_out;
            const int result = inflate(&zlib, Z_NO_FLUSH);
            expanded += before - zlib.avail_out;
            if (expanded > largestExpansion) {
                status = Status::tooLarge;
                return false;
            }
            // Stream end is noted, not returned: if the buffer is already full this call succeeds,
            // and only a later request for more bytes fails.
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK) {
                status = Status::malformed;
                return false;
            }
        }
        return true;
    }
};

namespace {
constexpr qsizetype blockSize = 512;
constexpr std::int64_t longestLongName = 4096;

// Tar numbers are octal text, NUL or blank terminated; the base-256 form is refused.
bool octal(const char *field, int length, std::int64_t &value) {
    // Skips leading blanks, accumulates octal digits, then allows only blanks or NULs; "0000644\0"
    // gives 420. The check before each digit keeps value * 8 within int64. A field with no digit
    // fails.
    value = 0;
    int i = 0;
    while (i < length && field[i] == ' ')
        ++i;
    bool any = false;
    for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i) {
        if (value > (std::int64_t{1} << 58)) return false;
        value = value * 8 + (field[i] - '0');
        any = true;
    }
    for (; i < length; ++i)
        if (field[i] != ' ' && field[i] != '\0') return false;
    return any;
}

// Fields are NUL-padded but may fill their whole width; strnlen caps the length at the field size.
QByteArray cString(const char *field, int length) {
    return QByteArray(field, static_cast<int>(strnlen(field, length)));
}

// The stored sum at offset 148 is the unsigned byte sum of the header with its own 8 bytes counted
// as blanks, i.e. 8 × 32 = 256 for that field.
bool checksumMatches(const char *header) {
    std::int64_t stored = 0;
    if (!octal(header + 148, 8, stored)) return false;
    std::int64_t sum = 0;
    for (int i = 0; i < blockSize; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    return sum == stored;
}

TarGzReader::EntryType entryType(char flag) {
    using T = TarGzReader::EntryType;
    switch (flag) {
    case '0':
    case '\0':
        return T::regularFile;
    case '5':
        return T::directory;
    case '2':
        return T::symbolicLink;
    case '1':
        return T::hardLink;
    case '3':
        return T::characterDevice;
    case '4':
        return T::blockDevice;
    case '6':
        return T::fifo;
    default:
        return T::other;
    }
}
} // namespace

// Only records the path and limit; read opens the file and sets up zlib, so an unopenable file
// shows up as unreadable there.
TarGzReader::TarGzReader(const QString &path, std::int64_t largestExpansion) : stream_(std::make_unique<Stream>()) {
    stream_->file.setFileName(path);
    stream_->largestExpansion = largestExpansion;
}

// Defined here, where Stream is complete, so unique_ptr can destroy it and release the zlib state.
TarGzReader::~TarGzReader() = default;

TarGzReader::Status TarGzReader::read(const std::function<bool(const Entry &)> &onEntry,
                                      const std::function<bool(const char *, qsizetype)> &onData) {
    Stream &s = *stream_;
    if (!s.file.open(QIODevice::ReadOnly)) return Status::unreadable;
    // 16 + MAX_WBITS makes zlib expect a gzip wrapper with the largest window.
    if (inflateInit2(&s.zlib, 16 + MAX_WBITS) != Z_OK) return Status::unreadable; // gzip only
    s.zlibReady = true;

    Status status = Status::ok;
    std::array<char, blockSize> header{};
    std::array<char, 64 * 1024> data{};
    QByteArray longName;
    bool haveLongName = false;
    for (;;) {
        if (!s.readExactly(header.data(), blockSize, status)) return status;
        // An all-zero block is the tar end marker; nothing after it is read.
        if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) return Status::ok;
        if (!checksumMatches(header.data())) return Status::malformed;

        std::int64_t size = 0;
        std::int64_t mode = 0;
        // Size (offset 124) and mode (offset 100) are parsed for every header, 'L' records
        // included.
        if (!octal(header.data() + 124, 12, size) || !octal(header.data() + 100, 8, mode)) return Status::malformed;
        const char flag = header[156];

        if (flag == 'L') { // GNU long name for the next entry
            if (size <= 0 || size > longestLongName) return Status::malformed;
            // The name is stored as data padded to whole blocks; a 700-byte name reads 1024 bytes,
            // consuming its padding too.
            longName.resize(static_cast<qsizetype>((size + blockSize - 1) / blockSize * blockSize));
            if (!s.readExactly(longName.data(), longName.size(), status)) return status;
            // Cut at the first NUL within size bytes, dropping the terminator and padding.
            longName = QByteArray(longName.constData(), static_cast<int>(strnlen(longName.constData(), size)));
            haveLongName = true;
            continue;
        }

        QByteArray name;
        // A pending long name replaces this header's name for this one entry only.
        if (haveLongName) {
            name = longName;
            haveLongName = false;
        } else {
            name = cString(header.data(), 100);
            // Only ustar headers have the 155-byte prefix at offset 345; it is joined with a
            // slash.
            if (std::memcmp(header.data() + 257, "ustar", 5) == 0) {
                const QByteArray prefix = cString(header.data() + 345, 155);
                if (!prefix.isEmpty()) name = prefix + '/' + name;
            }
        }

        // Only permission and set-id bits are kept: 0100755 becomes 0755.
        Entry entry{QString::fromUtf8(name), entryType(flag), static_cast<std::uint32_t>(mode & 07777), size};
        // Stopping from onEntry still returns ok.
        if (!onEntry(entry)) return Status::ok;

        // Only regular files carry data worth reading; for anything else the size is skipped.
        std::int64_t remaining = size;
        // Data of other entries, or of files when no onData is given, is still read to keep the
        // stream in step.
        const bool deliver = entry.type == EntryType::regularFile && onData;
        while (remaining > 0) {
            // Pieces of at most 64 KiB: 100000 bytes arrive as 65536 and 34464.
            const qsizetype piece = static_cast<qsizetype>(std::min<std::int64_t>(remaining, data.size()));
            if (!s.readExactly(data.data(), piece, status)) return status;
            if (deliver && !onData(data.data(), piece)) return Status::ok;
            remaining -= piece;
        }
        // Rounds the data up to whole blocks: size 1000 leaves 24 bytes, while 1024 leaves 0
        // through the outer modulo.
        const qsizetype padding = static_cast<qsizetype>((blockSize - size % blockSize) % blockSize);
        if (padding > 0 && !s.readExactly(data.data(), padding, status)) return status;
    }
}
