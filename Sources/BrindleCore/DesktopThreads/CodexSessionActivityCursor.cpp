/*
 * Keeps a running activity summary of one growing session file, so that later reads cover only
 * appended bytes. coldActivityCursor folds the file's tail into a cursor at the file's end,
 * widening the tail backwards until it holds a turn start. catchUp then feeds each later piece to
 * ingest, which folds finished lines into committed and holds the unfinished last one in pending.
 * The anchor lets matchesAnchor check that the bytes before the offset are unchanged before a
 * cursor is used again.
 */
#include "BrindleCore/DesktopThreads/CodexSessionActivityCursor.h"

#include <algorithm>

namespace CodexSessionFiles {

namespace {
QByteArray lastBytes(QByteArrayView bytes, qint64 count) {
    return bytes.sliced(bytes.size() - std::min<qint64>(bytes.size(), count)).toByteArray();
}
} // namespace

void ActivityCursor::ingest(QByteArrayView bytes, bool skippingFirstLine, Date modificationDate) {
    QByteArray joinedBytes;
    QByteArrayView data = bytes;
    // Held-back bytes start the line these bytes continue: pending "ab" and bytes "c\nde" make
    // "abc\nde", so "abc" folds as one line and "de" waits.
    if (!pending.isEmpty()) {
        joinedBytes.reserve(pending.size() + bytes.size());
        joinedBytes.append(pending);
        joinedBytes.append(bytes);
        data = joinedBytes;
    }

    // With no line feed at all, lastFeed is -1, the loop does nothing and all of data becomes the
    // waiting line.
    const qsizetype lastFeed = data.lastIndexOf('\n');
    bool skipping = skippingFirstLine;
    for (qsizetype start = 0; start <= lastFeed;) {
        const qsizetype end = data.indexOf('\n', start);
        if (!skipping) fold(data.sliced(start, end - start), committed, modificationDate);
        skipping = false;
        start = end + 1;
    }

    // A last line that already reads as a whole event counts at once, before its line feed comes.
    const QByteArrayView last = data.sliced(lastFeed + 1);
    // Rebuilt from committed on each call, so a waiting line folded here is not counted a second
    // time once it is complete.
    visibleSummary = committed;
    if (!last.isEmpty()) fold(last, visibleSummary, modificationDate);
    if (!visibleSummary.lastActiveAt) visibleSummary.lastActiveAt = modificationDate;

    if (last.size() > coldWindowSize) {
        pending.clear();
        pendingOverflow = true;
    } else {
        pending = last.toByteArray();
    }
}

std::optional<ActivityCursor> coldActivityCursor(DesktopSessionFile &file, quint64 fileSize, Date modificationDate) {
    const quint64 window = static_cast<quint64>(coldWindowSize);
    quint64 start = fileSize > window ? fileSize - window : 0;
    auto bytes = DesktopSessionFiles::readExactly(file, start, static_cast<qint64>(fileSize - start));
    if (!bytes) return std::nullopt;
    bool partialFirstLine = start > 0;

    if (fileSize > window && !containsTaskStarted(*bytes, partialFirstLine)) {
        for (;;) {
            // Each step reads as much again as the window holds, but never past the file's start:
            // a 2,000,000-byte file goes from 524,288 to 1,048,576 bytes, then to all of it.
            const quint64 widening = std::min<quint64>(start, static_cast<quint64>(bytes->size()));
            if (widening == 0) break;
            const auto before = DesktopSessionFiles::readExactly(file, start - widening, static_cast<qint64>(widening));
            if (!before) return std::nullopt;
            bytes->prepend(*before);
            start -= widening;
            partialFirstLine = start > 0;
            if (start == 0 || containsTaskStarted(*bytes, partialFirstLine)) break;
        }
    }

    ActivityCursor cursor;
    cursor.offset = fileSize;
    // The window ends at the file's end, so its last bytes are the anchor.
    cursor.anchor = lastBytes(*bytes, anchorSize);
    cursor.ingest(*bytes, partialFirstLine, modificationDate);
    return cursor;
}

bool catchUp(ActivityCursor &cursor, DesktopSessionFile &file, quint64 fileSize, Date modificationDate) {
    QByteArray piece;
    while (cursor.offset < fileSize) {
        const qint64 wanted = static_cast<qint64>(std::min<quint64>(fileSize - cursor.offset, catchUpPieceSize));
        piece.resize(wanted);
        const qint64 count = file.read(cursor.offset, piece.data(), wanted);
        // An empty or failed read before fileSize stops with false, and what was already folded
        // stays in the cursor.
        if (count <= 0) return false;
        const QByteArrayView read(piece.constData(), count);
        cursor.ingest(read, false, modificationDate);
        cursor.offset += static_cast<quint64>(count);
        // The new anchor comes from the bytes just read rather than a second read of the file.
        if (count >= anchorSize) {
            cursor.anchor = lastBytes(read, anchorSize);
        } else {
            // A piece shorter than the anchor keeps older bytes in front: a 128-byte anchor and 50
            // new bytes keep its last 78 bytes and the 50.
            cursor.anchor.append(read);
            cursor.anchor = lastBytes(cursor.anchor, anchorSize);
        }
        if (cursor.pendingOverflow) return false;
    }
    return true;
}

std::optional<QByteArray> anchor(DesktopSessionFile &file, quint64 position) {
    // Near the start fewer bytes exist: position 40 gives bytes 0 to 39, and position 0 gives an
    // empty anchor.
    const quint64 count = std::min<quint64>(position, anchorSize);
    return DesktopSessionFiles::readExactly(file, position - count, static_cast<qint64>(count));
}

bool matchesAnchor(const ActivityCursor &cursor, DesktopSessionFile &file) {
    const auto current = anchor(file, cursor.offset);
    return current && *current == cursor.anchor;
}

ActivitySummary activitySummary(const DesktopSessionFileReader &reader, const QString &path, Date modificationDate) {
    const auto file = reader.open(path);
    if (!file) return fallbackSummary(modificationDate);
    const auto stamp = file->stamp();
    if (!stamp) return fallbackSummary(modificationDate);
    const auto cursor = coldActivityCursor(*file, stamp->size, modificationDate);
    if (!cursor) return fallbackSummary(modificationDate);
    return cursor->visibleSummary;
}

} // namespace CodexSessionFiles
