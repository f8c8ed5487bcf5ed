#pragma once

#include "BrindleCore/DesktopThreads/CodexSessionFiles.h"
#include "BrindleCore/DesktopThreads/DesktopSessionFileReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace CodexSessionFiles {

// The tail read of a cold read, and the longest last line a cursor waits for.
inline constexpr qint64 coldWindowSize = 524288;
// The largest piece read at once when a cursor catches up with a grown file.
inline constexpr qint64 catchUpPieceSize = 262144;
// The bytes before a cursor's offset that must still be there for the file to count as appended.
inline constexpr qint64 anchorSize = 128;

// A read position in one session file's event lines with what they folded into so far.
struct ActivityCursor {
    // Where the file has been read up to: its size at the last read.
    quint64 offset = 0;
    // The fold of every complete line read so far.
    ActivitySummary committed;
    // The bytes after the last line feed read: a last line still waiting for its end.
    QByteArray pending;
    // A waiting line grew past the bound and was dropped; this cursor never resumes again.
    bool pendingOverflow = false;
    // `committed` with the waiting line folded in as far as it reads already; the record's summary.
    ActivitySummary visibleSummary;
    // Up to `anchorSize` bytes of the file just before `offset`.
    QByteArray anchor;

    // Folds new bytes that follow `offset` (the caller moves `offset`). `skippingFirstLine` leaves
    // out a first line that is known to be cut.
    void ingest(QByteArrayView bytes, bool skippingFirstLine, Date modificationDate);

    bool operator==(const ActivityCursor &) const = default;
};

// A cursor at the end of a file of `fileSize` bytes from its last 512 KiB, widened backwards by
// doubling until the window holds a turn start; none when the file cannot be read as stated.
std::optional<ActivityCursor> coldActivityCursor(DesktopSessionFile &file, quint64 fileSize, Date modificationDate);

// Reads on from `cursor.offset` to `fileSize` in pieces and folds what it reads. False after a
// read error or an early end, or when a waiting line overflowed; the cursor is then spent.
bool catchUp(ActivityCursor &cursor, DesktopSessionFile &file, quint64 fileSize, Date modificationDate);

// The up to `anchorSize` bytes before `position`.
std::optional<QByteArray> anchor(DesktopSessionFile &file, quint64 position);
bool matchesAnchor(const ActivityCursor &cursor, DesktopSessionFile &file);

// The summary of a cold read of one file, or the fall-back summary; touches no cache.
ActivitySummary activitySummary(const DesktopSessionFileReader &reader, const QString &path, Date modificationDate);

} // namespace CodexSessionFiles
