#include "BrindleCore/SessionLog/QuotaStore.h"

#include "BrindleCore/SessionLog/PlainLogFileReader.h"
#include "BrindleCore/SessionLog/QuotaParser.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const PlainLogFileReader &plainReader() {
    static const PlainLogFileReader reader;
    return reader;
}

using Candidate = FolderWalk::File;

bool isLater(const timespec &a, const timespec &b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Exactly "jsonl" after the last dot; a name that only starts with a dot has no extension.
bool hasLogExtension(QByteArrayView view) {
    const qsizetype dot = view.lastIndexOf('.');
    return dot > 0 && view.sliced(dot + 1) == "jsonl";
}

// Every regular "jsonl" file, hidden ones included.
FolderWalk::Options candidateFiles() {
    FolderWalk::Options options;
    options.includeHidden = true;
    options.acceptsName = [](QByteArrayView name) { return hasLogExtension(name); };
    return options;
}

bool sameTime(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The newest logs first; equal times in ascending order of path.
void keepNewest(std::vector<Candidate> &candidates, std::size_t count) {
    const auto newerFirst = [](const Candidate &a, const Candidate &b) {
        if (isLater(a.modified, b.modified)) return true;
        if (isLater(b.modified, a.modified)) return false;
        return a.path < b.path;
    };
    const std::size_t kept = std::min(count, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end(),
                      newerFirst);
    candidates.resize(kept);
}

// Line breaks: LF, VT, FF, CR, U+0085, U+2028, U+2029. The text is valid UTF-8, where these byte
// sequences mean nothing else.
// The length of a line break that ends just before `end`, or 0.
qsizetype breakLengthBefore(QByteArrayView text, qsizetype end) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char last = byte(end - 1);
    if (last >= 0x0A && last <= 0x0D) return 1;
    if (last == 0x85 && end >= 2 && byte(end - 2) == 0xC2) return 2;
    if ((last == 0xA8 || last == 0xA9) && end >= 3 && byte(end - 2) == 0x80 && byte(end - 3) == 0xE2) return 3;
    return 0;
}

// Whether a line break begins at `at`.
bool breakStartsAt(QByteArrayView text, qsizetype at) {
    const auto byte = [&](qsizetype i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const unsigned char first = byte(at);
    if (first >= 0x0A && first <= 0x0D) return true;
    if (first == 0xC2) return byte(at + 1) == 0x85;
    if (first == 0xE2) return byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9);
    return false;
}

bool startsWith(const char *at, const char *end, std::string_view marker) {
    if (end - at < static_cast<qsizetype>(marker.size())) return false;
    for (std::size_t i = 0; i < marker.size(); ++i)
        if (at[i] != marker[i]) return false;
    return true;
}

// Calls `found` with the position of every occurrence of `marker` that starts in [from, to).
template <typename Found>
void findMarker(QByteArrayView text, qsizetype from, qsizetype to, std::string_view marker, Found found) {
    const char *const begin = text.data();
    const char *const last = begin + to; // no occurrence starts here or later
    const char *const end = begin + std::min(text.size(), to + static_cast<qsizetype>(marker.size()) - 1);
    for (const char *at = begin + from; at < last;) {
        // memmem moves at most one byte at a time for a two-byte marker; memchr on its first byte is faster.
        const void *hit = marker.size() <= 2
                              ? std::memchr(at, marker[0], static_cast<std::size_t>(last - at))
                              : ::memmem(at, static_cast<std::size_t>(end - at), marker.data(), marker.size());
        if (!hit) return;
        at = static_cast<const char *>(hit);
        if (at >= last) return;
        if (startsWith(at, end, marker)) found(at - begin);
        ++at;
    }
}

// The record of the last line that holds one: within a log, position decides, not timestamps.
// Only the lines that hold a record marker can hold a record, so only those are cut out and parsed;
// markers are searched from the end in growing blocks, as the newest record is usually near it.
std::optional<QuotaSnapshot> newestRecord(QByteArrayView text) {
    qsizetype examinedFrom = text.size(); // lines starting here or later have been looked at
    qsizetype searchedFrom = text.size(); // markers starting here or later have been found
    qsizetype block = 4096;
    std::vector<qsizetype> markers;
    while (searchedFrom > 0) {
        const qsizetype from = std::max<qsizetype>(0, searchedFrom - block);
        block *= 2;
        markers.clear();
        for (const std::string_view marker : QuotaParser::recordMarkers)
            findMarker(text, from, searchedFrom, marker, [&](qsizetype at) { markers.push_back(at); });
        searchedFrom = from;
        std::sort(markers.begin(), markers.end());
        for (auto marker = markers.rbegin(); marker != markers.rend(); ++marker) {
            if (*marker >= examinedFrom) continue;
            qsizetype lineStart = *marker;
            while (lineStart > 0 && breakLengthBefore(text, lineStart) == 0)
                --lineStart;
            qsizetype lineEnd = *marker;
            while (lineEnd < text.size() && !breakStartsAt(text, lineEnd))
                ++lineEnd;
            if (auto record = QuotaParser::snapshot(text.sliced(lineStart, lineEnd - lineStart))) return record;
            examinedFrom = lineStart;
        }
    }
    return std::nullopt;
}

// The growing tail of one log. Each wider tail reads only the bytes in front of the last one (and
// the one byte before them that tells whether its first line is whole), and looks only at the lines
// that were not whole in the last one: the bytes after a line feed do not change as the tail grows.
class Tail {
public:
    Tail(LogFileReader::File &file, qint64 size, QByteArray &buffer)
        : file_(file), size_(size), buffer_(buffer), lookedFrom_(size) {
        const qint64 limit = std::min(size, QuotaStore::maximumTailLength);
        capacity_ = limit < size ? limit + 1 : limit;
        buffer_.resize(capacity_);
    }

    enum class Outcome { record, nothing, failed, exhausted };

    // Looks at the last `length` bytes; `record` is set with Outcome::record.
    Outcome look(qint64 length, std::optional<QuotaSnapshot> &record) {
        if (invalid_) return Outcome::exhausted;
        const qint64 start = size_ - length;
        const qint64 wanted = start > 0 ? length + 1 : length;
        if (wanted > held_) {
            char *const into = buffer_.data() + (capacity_ - wanted);
            const qint64 count = wanted - held_;
            const auto got = file_.read(size_ - wanted, into, count);
            if (!got) return Outcome::failed;
            // Shorter than asked: the writer truncated the log since its size was taken, and every
            // wider tail would come back short too.
            if (*got != count) return Outcome::exhausted;
            held_ = wanted;
        }

        QByteArrayView bytes(buffer_.constData() + (capacity_ - wanted), wanted);
        if (start > 0) {
            const bool startsOnLine = bytes.front() == '\n';
            bytes = bytes.sliced(1);
            if (!startsOnLine) {
                const qsizetype lineFeed = bytes.indexOf('\n');
                // Only the part before the text already looked at is new.
                if (lineFeed < 0 || start + lineFeed + 1 >= lookedFrom_) return Outcome::nothing;
                bytes = bytes.sliced(lineFeed + 1);
            }
        }
        const qint64 textStart = size_ - bytes.size();
        bytes = bytes.first(lookedFrom_ - textStart);
        // The new part ends just after a line feed, where no UTF-8 sequence can be cut, so the whole
        // text is valid exactly when the new part and the text before are.
        if (!bytes.isValidUtf8()) {
            invalid_ = true;
            return Outcome::exhausted;
        }
        lookedFrom_ = textStart;
        record = newestRecord(bytes);
        return record ? Outcome::record : Outcome::nothing;
    }

private:
    LogFileReader::File &file_;
    const qint64 size_;
    QByteArray &buffer_;
    qint64 capacity_ = 0;
    qint64 held_ = 0; // bytes at the buffer's end that hold the file's last ones
    // The file offset where the text looked at so far begins; the file's end, an empty text, before
    // the first look. A plain offset rather than an optional one: the optimiser cannot follow an
    // optional's engaged flag across this loop and warned of a read that never happens.
    qint64 lookedFrom_;
    bool invalid_ = false; // that text was not valid UTF-8, nor is any wider one
};

std::optional<QuotaSnapshot> recordInFile(const LogFileReader &reader, const QByteArray &path, QByteArray &buffer) {
    const auto file = reader.open(path);
    if (!file) return std::nullopt;
    // Taken once: what the writer appends while we read is left for the next call.
    const auto size = file->size();
    if (!size || *size <= 0) return std::nullopt;

    Tail tail(*file, *size, buffer);
    const qint64 limit = std::min(*size, QuotaStore::maximumTailLength);
    qint64 length = std::min(*size, QuotaStore::firstTailLength);
    while (true) {
        std::optional<QuotaSnapshot> record;
        switch (tail.look(length, record)) {
        case Tail::Outcome::record:
            return record;
        case Tail::Outcome::failed:
        case Tail::Outcome::exhausted:
            return std::nullopt;
        case Tail::Outcome::nothing:
            break;
        }
        if (length >= limit) return std::nullopt;
        length = std::min(limit, 2 * length);
    }
}

} // namespace

QuotaStore::QuotaStore(std::shared_ptr<FolderTreeWatch> watch) : QuotaStore(plainReader(), std::move(watch)) {}

QuotaStore::QuotaStore(const LogFileReader &reader, std::shared_ptr<FolderTreeWatch> watch)
    : reader_(&reader), walk_(std::make_unique<WatchedFolderWalk>(candidateFiles(), std::move(watch))) {}

QString QuotaStore::codexSessionsFolder(const Environment &environment) {
    return environment.home() + QStringLiteral("/.codex/sessions");
}

std::optional<QuotaSnapshot> QuotaStore::latestSnapshot(const QString &folder) const {
    std::lock_guard guard(lock_);
    // The listing's storage is kept from call to call: the same tree is listed on every refresh.
    thread_local std::vector<Candidate> candidates;
    walk_->files(QFile::encodeName(QDir::cleanPath(folder)), candidates);
    keepNewest(candidates, maximumFileCount);

    // Every kept log is looked at: the newest record may sit in a log that was modified earlier.
    // On equal timestamps the more recently modified log wins.
    std::optional<QuotaSnapshot> latest;
    QByteArray buffer;
    QHash<QByteArray, Remembered> kept;
    kept.reserve(static_cast<qsizetype>(candidates.size()));
    for (const Candidate &candidate : candidates) {
        std::optional<QuotaSnapshot> record;
        const auto known = remembered_.constFind(candidate.path);
        if (known != remembered_.cend() && known->device == candidate.device && known->inode == candidate.inode &&
            known->size == candidate.size && sameTime(known->modified, candidate.modified)) {
            record = known->record;
        } else {
            record = recordInFile(*reader_, candidate.path, buffer);
        }
        kept.insert(candidate.path,
                    Remembered{candidate.device, candidate.inode, candidate.size, candidate.modified, record});
        if (record && (!latest || record->observedAt > latest->observedAt)) latest = record;
    }
    remembered_ = std::move(kept);
    candidates.clear();
    return latest;
}
