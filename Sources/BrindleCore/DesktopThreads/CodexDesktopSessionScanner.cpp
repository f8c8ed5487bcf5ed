/*
 * Builds snapshots of Codex desktop threads from the session files under one sessions folder. It
 * caches each path's result so that an unchanged file is not reopened and an appended file is read
 * only from where the last read stopped. candidateSnapshots holds the cache lock and lists either
 * the whole tree (when `since` is given) or today's and yesterday's day folders. Each listed file
 * then passes through cachedSnapshot, which returns the cached snapshot, resumes a saved cursor,
 * or reads the file cold. Titles from the session index beside the sessions folder replace those
 * of user threads, and repeated ids are merged. trimCache bounds the number of cursors and their
 * pending bytes.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"

#include "BrindleCore/DesktopThreads/ThreadIDOrder.h"
#include "BrindleCore/Foundation/Environment.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>

using namespace CodexSessionFiles;

namespace {

// A cache key, always compared together with the file's identity and size: a fast 64-bit hash is
// enough, and a cryptographic one cost a third of a cold scan.
std::optional<quint64> lineDigest(const std::optional<QString> &line) {
    // qHashBits returns size_t; the assert keeps the full 64 bits in the digest. The fixed seed 0
    // keeps digests comparable across scans, and the byte count is UTF-16 units times two.
    static_assert(sizeof(size_t) == sizeof(quint64));
    if (!line) return std::nullopt;
    return qHashBits(line->utf16(), static_cast<size_t>(line->size()) * sizeof(char16_t), 0);
}

// With no slash, lastIndexOf gives -1, so the whole path is returned.
QString fileNameOf(const QString &path) { return path.sliced(path.lastIndexOf(u'/') + 1); }

} // namespace

// The first line of the file a lookup has open, read at most once per lookup.
class CodexDesktopSessionScanner::FirstLine {
public:
    // Holds a reference, so it must not outlive the open file. The read_ flag makes a missing
    // first line count as read too, so the line is never read twice.
    explicit FirstLine(DesktopSessionFile &file) : file_(file) {}
    const std::optional<QString> &text() {
        if (!read_) {
            text_ = firstLine(file_);
            digest_ = lineDigest(text_);
            read_ = true;
        }
        return text_;
    }
    const std::optional<quint64> &digest() {
        text();
        return digest_;
    }

private:
    DesktopSessionFile &file_;
    bool read_ = false;
    std::optional<QString> text_;
    std::optional<quint64> digest_;
};

// The path is cleaned so that indexTitles can take its parent folder by cutting at the last slash.
CodexDesktopSessionScanner::CodexDesktopSessionScanner(QString sessionsDirectory, QTimeZone timeZone,
                                                       std::shared_ptr<const DesktopSessionFileReader> reader,
                                                       std::shared_ptr<FolderTreeWatch> watch)
    : sessionsDirectory_(QDir::cleanPath(sessionsDirectory)), timeZone_(std::move(timeZone)),
      reader_(std::move(reader)), treeWalk_(treeWalk(watch)), dayWalk_(folderWalk(watch)) {}

QString CodexDesktopSessionScanner::defaultSessionsDirectory(const Environment &environment) {
    return environment.home() + QStringLiteral("/.codex/sessions");
}

std::vector<CodexDesktopThreadSnapshot> CodexDesktopSessionScanner::candidateSnapshots(Date now,
                                                                                       std::optional<Date> since) {
    // Each scan runs under cacheLock_; the Locked variant relies on the caller holding it.
    std::lock_guard lock(cacheLock_);
    return candidateSnapshotsLocked(now, since);
}

std::vector<CodexDesktopThreadSnapshot>
CodexDesktopSessionScanner::candidateSnapshotsLocked(Date now, std::optional<Date> since) {
    // Called under the lock because it updates indexStamp_ and indexTitles_.
    const QHash<QString, QString> &titles = indexTitles();

    std::vector<ListedFile> files;
    if (since) {
        files = sessionFiles(sessionsDirectory_, since, *treeWalk_);
    } else {
        // Yesterday falls back to today where the calendar has no day before; list it once.
        QStringList folders = sessionDirectories(sessionsDirectory_, now, timeZone_);
        folders.removeDuplicates();
        for (const QString &folder : std::as_const(folders)) {
            auto listed = folderSessionFiles(folder, *dayWalk_);
            files.insert(files.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
        }
    }

    // One search per file: the entries found here serve the lookups below.
    const quint64 scan = ++scanCount_;
    // Pointers to the entries for listed paths. The pruning below only erases paths not listed in
    // this scan, so these pointers survive it.
    std::vector<CachedSession *> entries(files.size(), nullptr);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto found = snapshotCache_.find(files[i].path);
        if (found == snapshotCache_.end()) continue;
        found->second.listedInScan = scan;
        entries[i] = &found->second;
    }
    // Only a listing back to distantPast covers every file, so only then does absence from the
    // listing mean the file is gone. A narrower listing keeps the entries it did not list.
    if (since && *since == distantPast)
        std::erase_if(snapshotCache_, [scan](const auto &entry) { return entry.second.listedInScan != scan; });

    std::vector<CodexDesktopThreadSnapshot> snapshots;
    snapshots.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const ListedFile &file = files[i];
        // Files older than `since` are skipped but keep their cache entries, already marked as
        // listed.
        if (since && file.modified < *since) continue;
        auto snapshot = cachedSnapshot(file, entries[i], now);
        if (!snapshot) continue;
        // The index lookup is done only for user threads, and is skipped entirely when the index
        // is empty.
        if (snapshot->source == CodexDesktopThreadSource::user && !titles.isEmpty()) {
            const auto title = titles.constFind(snapshot->id);
            if (title != titles.constEnd()) snapshot->title = *title;
        }
        snapshots.push_back(std::move(*snapshot));
    }
    return deduplicatedSnapshots(std::move(snapshots));
}

std::vector<CodexDesktopThreadSnapshot> CodexDesktopSessionScanner::snapshots(Date now) {
    // Day folders only and nothing hidden: the same filtering and order as the display, capped at
    // displayLimit.
    return visibleSnapshots(candidateSnapshots(now, std::nullopt), now, timeZone_, {});
}

std::optional<CodexDesktopThreadSnapshot> CodexDesktopSessionScanner::snapshotForID(const QString &id, Date now) {
    for (auto &snapshot : candidateSnapshots(now, std::nullopt)) {
        if (snapshot.id == id) return std::move(snapshot);
    }
    // Outside the lock and without the cache: every file is read cold, so this is for the rare
    // parent that no scan produced. The id stands in the first line, so only the match's activity
    // is read.
    for (const ListedFile &listed : sessionFiles(sessionsDirectory_, std::nullopt, *treeWalk_)) {
        std::optional<QString> line;
        {
            // Scoped so the file is closed before activitySummary opens the path again through the
            // reader.
            const auto file = reader_->open(listed.path);
            if (!file) continue;
            line = firstLine(*file);
        }
        if (!line) continue;
        const auto payload = supportedSessionMeta(*line);
        // Ids are compared in normalized form, so a match does not depend on how the id is spelled
        // in the file.
        if (!payload || normalized(payload->id) != id) continue;
        const ActivitySummary summary = activitySummary(*reader_, listed.path, listed.modified);
        return makeSnapshot(*payload, fileNameOf(listed.path), listed.modified, summary, timeZone_);
    }
    return std::nullopt;
}

// Hidden threads are dropped only when they are not running. Order: running first, then latest
// activity, then ThreadIDOrder on the id, so equal times still sort the same way every time.
std::vector<CodexDesktopThreadSnapshot>
CodexDesktopSessionScanner::visibleSnapshots(std::vector<CodexDesktopThreadSnapshot> snapshots, Date, const QTimeZone &,
                                             const QSet<QString> &hiddenIDs) {
    auto visible = deduplicatedSnapshots(std::move(snapshots));
    std::erase_if(visible, [&](const CodexDesktopThreadSnapshot &snapshot) {
        return !snapshot.isRunning() && hiddenIDs.contains(snapshot.id);
    });
    std::stable_sort(visible.begin(), visible.end(),
                     [](const CodexDesktopThreadSnapshot &a, const CodexDesktopThreadSnapshot &b) {
                         if (a.isRunning() != b.isRunning()) return a.isRunning();
                         if (a.lastActiveAt != b.lastActiveAt) return a.lastActiveAt > b.lastActiveAt;
                         return ThreadIDOrder::less(a.id, b.id);
                     });
    if (visible.size() > static_cast<size_t>(displayLimit)) visible.resize(displayLimit);
    return visible;
}

// Each id keeps the position of its first appearance but the content of its latest-active copy;
// equal times keep the first copy. Input A(time 5), B, A(time 9) gives A(time 9), B.
std::vector<CodexDesktopThreadSnapshot>
CodexDesktopSessionScanner::deduplicatedSnapshots(std::vector<CodexDesktopThreadSnapshot> snapshots) {
    std::vector<CodexDesktopThreadSnapshot> kept;
    kept.reserve(snapshots.size());
    std::unordered_map<QString, size_t, PathHash> positions;
    positions.reserve(snapshots.size());
    for (CodexDesktopThreadSnapshot &snapshot : snapshots) {
        const auto [found, isNew] = positions.try_emplace(snapshot.id, kept.size());
        if (isNew)
            kept.push_back(std::move(snapshot));
        else if (snapshot.lastActiveAt > kept[found->second].lastActiveAt)
            kept[found->second] = std::move(snapshot);
    }
    return kept;
}

QString CodexDesktopSessionScanner::displayName(CodexDesktopThreadSource source, const std::optional<QString> &cwd,
                                                const std::optional<QString> &agentNickname,
                                                const std::optional<QString> &agentPath) {
    return CodexSessionFiles::displayName(source, cwd, agentNickname, agentPath);
}

// Builds "<folder>/YYYY/MM/DD" for today and then yesterday, with the date taken in the given
// zone. Year, month and day are zero-padded to widths 4, 2 and 2.
QStringList CodexDesktopSessionScanner::sessionDirectories(const QString &sessionsDirectory, Date now,
                                                           const QTimeZone &timeZone) {
    const QDate today = now.toQDateTime().toTimeZone(timeZone).date();
    QDate yesterday = today.addDays(-1);
    if (!yesterday.isValid()) yesterday = today;
    QStringList folders;
    for (const QDate &day : {today, yesterday}) {
        folders << QStringLiteral("%1/%2/%3/%4")
                       .arg(QDir::cleanPath(sessionsDirectory))
                       .arg(day.year(), 4, 10, QLatin1Char('0'))
                       .arg(day.month(), 2, 10, QLatin1Char('0'))
                       .arg(day.day(), 2, 10, QLatin1Char('0'));
    }
    return folders;
}

std::optional<CodexDesktopThreadSnapshot>
CodexDesktopSessionScanner::snapshotFromSessionMetaLine(const QString &line, const QString &filePath,
                                                        Date modificationDate, Date, const QTimeZone &timeZone,
                                                        const DesktopSessionFileReader &reader) {
    // An uncached read: the given first line decides whether the file is a supported session, and
    // only then is its activity summarised.
    const auto payload = supportedSessionMeta(line);
    if (!payload) return std::nullopt;
    const ActivitySummary summary = activitySummary(reader, filePath, modificationDate);
    return makeSnapshot(*payload, fileNameOf(filePath), modificationDate, summary, timeZone);
}

// Cheapest check first: listing stamp, then the open file's stamp, then a resume from the cursor,
// then a known unsupported first line, and finally a cold read. A file that cannot be opened or
// stamped loses its entry. A changed identity always leads to a cold read.
std::optional<CodexDesktopThreadSnapshot> CodexDesktopSessionScanner::cachedSnapshot(const ListedFile &listed,
                                                                                     CachedSession *entry, Date) {
    const QString &path = listed.path;
    // The listing's status names the same file, size and time as the last read: the file is not
    // opened. Its age stays, so a file nobody writes any more is the first to give up its cursor.
    if (entry && entry->stamp == listed.stamp && entry->modified == listed.modified) return entry->snapshot;
    const auto file = reader_->open(path);
    const auto stamp = file ? file->stamp() : std::nullopt;
    if (!stamp) {
        if (entry) snapshotCache_.erase(path);
        return std::nullopt;
    }
    // The open file's own time, not the listing's: a write between the two would otherwise pair
    // the new size with the old time and make the next scan read the file cold.
    const Date modified = file->modificationDate();
    // A counter that only grows; trimCache drops the cursor with the lowest age first.
    const quint64 age = ++cacheClock_;
    FirstLine firstLine(*file);

    if (entry && entry->stamp.identity == stamp->identity) {
        // The listing was stale but the open file matches the entry, so the cached result stands
        // and only its age is refreshed.
        if (entry->stamp.size == stamp->size && entry->modified == modified) {
            entry->age = age;
            return entry->snapshot;
        }
        if (auto snapshot = resumed(path, *entry, *file, *stamp, modified, age, firstLine)) return snapshot;
        // A file whose first line was unsupported last time and still has the same digest stays
        // unsupported without being parsed again; only its stamp and age move on.
        if (!entry->snapshot && firstLine.digest() == entry->metaLine) {
            entry->stamp = *stamp;
            entry->modified = modified;
            entry->age = age;
            return std::nullopt;
        }
    }
    return coldRead(path, *file, *stamp, modified, age, firstLine);
}

std::optional<CodexDesktopThreadSnapshot>
CodexDesktopSessionScanner::resumed(const QString &path, CachedSession &entry, DesktopSessionFile &file,
                                    const DesktopSessionFile::FileStamp &stamp, Date modified, quint64 age,
                                    FirstLine &firstLine) {
    // No cursor (dropped by trimCache) or no stored meta means the file can only be read cold.
    if (!entry.cursor || !entry.meta) return std::nullopt;
    // Only a file that grew past the cursor, with the bytes before the cursor and its first line
    // as they were, was appended to; anything else was rewritten and is read cold.
    if (entry.cursor->offset >= stamp.size || entry.cursor->pendingOverflow) return std::nullopt;
    if (!matchesAnchor(*entry.cursor, file)) return std::nullopt;
    if (firstLine.digest() != entry.metaLine) return std::nullopt;

    // The entry's cursor is copied, so a failed catch-up leaves the entry unchanged for the cold
    // read that follows.
    ActivityCursor cursor = *entry.cursor;
    if (!catchUp(cursor, file, stamp.size, modified)) return std::nullopt;
    const auto snapshot = makeSnapshot(*entry.meta, fileNameOf(path), modified, cursor.visibleSummary, timeZone_);
    entry.stamp = stamp;
    entry.modified = modified;
    entry.cursor = std::move(cursor);
    entry.snapshot = snapshot;
    entry.age = age;
    // Catching up can add pending bytes, so the limits are checked again.
    trimCache();
    return snapshot;
}

std::optional<CodexDesktopThreadSnapshot>
CodexDesktopSessionScanner::coldRead(const QString &path, DesktopSessionFile &file,
                                     const DesktopSessionFile::FileStamp &stamp, Date modified, quint64 age,
                                     FirstLine &firstLine) {
    const std::optional<QString> &line = firstLine.text();
    // A file without a first line is no session, and its entry is removed.
    if (!line) {
        snapshotCache_.erase(path);
        return std::nullopt;
    }
    const auto payload = supportedSessionMeta(*line);
    if (!payload) {
        // A negative entry with the line's digest lets later scans skip this file while its first
        // line is unchanged.
        snapshotCache_.insert_or_assign(path, CachedSession{stamp, modified, firstLine.digest(), std::nullopt,
                                                            std::nullopt, std::nullopt, age, scanCount_});
        return std::nullopt;
    }
    auto cursor = coldActivityCursor(file, stamp.size, modified);
    const ActivitySummary summary = cursor ? cursor->visibleSummary : fallbackSummary(modified);
    auto snapshot = makeSnapshot(*payload, fileNameOf(path), modified, summary, timeZone_);
    // Without a cursor the snapshot falls back to a summary from the modification time and nothing
    // is cached, so the next scan reads the file cold again.
    if (!cursor) {
        snapshotCache_.erase(path);
        return snapshot;
    }
    snapshotCache_.insert_or_assign(path, CachedSession{stamp, modified, firstLine.digest(), *payload,
                                                        std::move(cursor), snapshot, age, scanCount_});
    trimCache();
    return snapshot;
}

// Only cursors are dropped, never entries or snapshots, so an unchanged file stays cheap while a
// grown one is read cold. The oldest cursors go first, one at a time, until both the cursor count
// and the pending bytes are within their limits.
void CodexDesktopSessionScanner::trimCache() {
    qsizetype cursors = 0;
    qint64 pendingBytes = 0;
    for (const auto &[path, entry] : snapshotCache_) {
        if (!entry.cursor) continue;
        ++cursors;
        pendingBytes += entry.cursor->pending.size();
    }
    while (cursors > cursorLimit || pendingBytes > pendingByteLimit) {
        CachedSession *oldest = nullptr;
        for (auto &[path, entry] : snapshotCache_) {
            if (entry.cursor && (!oldest || entry.age < oldest->age)) oldest = &entry;
        }
        // Stops when no cursor is left to drop.
        if (!oldest) break;
        pendingBytes -= oldest->cursor->pending.size();
        --cursors;
        oldest->cursor.reset();
    }
}

const QHash<QString, QString> &CodexDesktopSessionScanner::indexTitles() {
    // The index sits in the sessions folder's parent. A path with no slash, or with its only slash
    // at the start, falls back to "/".
    const qsizetype slash = sessionsDirectory_.lastIndexOf(u'/');
    const QString codexFolder = slash > 0 ? sessionsDirectory_.first(slash) : QStringLiteral("/");
    struct stat status {};
    const QByteArray indexPath = QFile::encodeName(codexFolder + QStringLiteral("/session_index.jsonl"));
    // No index file means no titles, and the remembered stamp is reset so that a later file is
    // always read.
    if (::stat(indexPath.constData(), &status) != 0) {
        indexStamp_.reset();
        indexTitles_.clear();
        return indexTitles_;
    }
    // Device, inode, size, and modification and change times to the nanosecond; the index is
    // parsed again only when one of these differs.
    const IndexStamp stamp{static_cast<quint64>(status.st_dev),         static_cast<quint64>(status.st_ino),
                           static_cast<qint64>(status.st_size),         static_cast<qint64>(status.st_mtim.tv_sec),
                           static_cast<qint64>(status.st_mtim.tv_nsec), static_cast<qint64>(status.st_ctim.tv_sec),
                           static_cast<qint64>(status.st_ctim.tv_nsec)};
    if (indexStamp_ != stamp) {
        indexTitles_ = sessionTitles(codexFolder);
        indexStamp_ = stamp;
    }
    return indexTitles_;
}
