#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/DesktopThreads/CodexSessionActivityCursor.h"
#include "BrindleCore/DesktopThreads/CodexSessionFiles.h"
#include "BrindleCore/DesktopThreads/DesktopSessionFileReader.h"
#include "BrindleCore/Foundation/Date.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class Environment;

// Reads the Codex session files into desktop-thread records. One scanner lives as long as the
// tracker and is shared between its queue and the main thread: a per-file cache, guarded by one
// lock for the whole of each scan, lets a scan skip unchanged files and read only what grown
// files appended. A file whose listed status (device, inode, size, modification time) is the one
// of its last read is not even opened, so a scan of an unchanged tree costs its listing, and with
// a folder watch not even that.
class CodexDesktopSessionScanner {
public:
    // The length of the visible list.
    static constexpr int displayLimit = 8;
    // Earlier than any file: a full scan from here considers every session file and purges the
    // cache of files that are gone.
    static constexpr Date distantPast = Date::fromSecondsSince1970(-62135596800.0);

    // Cursors held at most, and waiting-line bytes held by all cursors together.
    static constexpr qsizetype cursorLimit = 64;
    static constexpr qint64 pendingByteLimit = 16777216;

    // With `watch`, a scan lists again only the folders that changed since the last one.
    CodexDesktopSessionScanner(
        QString sessionsDirectory, QTimeZone timeZone,
        std::shared_ptr<const DesktopSessionFileReader> reader = DesktopSessionFileReader::system(),
        std::shared_ptr<FolderTreeWatch> watch = nullptr);
    CodexDesktopSessionScanner(const CodexDesktopSessionScanner &) = delete;
    CodexDesktopSessionScanner &operator=(const CodexDesktopSessionScanner &) = delete;

    // ~/.codex/sessions of the given environment's home.
    static QString defaultSessionsDirectory(const Environment &environment);

    // One record per thread id of the session files found, in no defined order: the quick scan of
    // today's and yesterday's day folders when `since` is absent, else every file changed at or
    // after `since`.
    std::vector<CodexDesktopThreadSnapshot> candidateSnapshots(Date now, std::optional<Date> since);
    // The visible list of the quick scan, nothing hidden.
    std::vector<CodexDesktopThreadSnapshot> snapshots(Date now);
    // The record of one thread: from the quick scan, else by reading the whole folder cold.
    std::optional<CodexDesktopThreadSnapshot> snapshotForID(const QString &id, Date now);

    // At most `displayLimit` records: running first, then the latest activity, then the smaller id.
    // A hidden record stays while it runs. The time and the zone do not change the result.
    static std::vector<CodexDesktopThreadSnapshot> visibleSnapshots(std::vector<CodexDesktopThreadSnapshot> snapshots,
                                                                    Date now, const QTimeZone &timeZone,
                                                                    const QSet<QString> &hiddenIDs);
    // One record per id, the one active last (the first on a tie), in the order first met.
    static std::vector<CodexDesktopThreadSnapshot>
    deduplicatedSnapshots(std::vector<CodexDesktopThreadSnapshot> snapshots);
    static QString displayName(CodexDesktopThreadSource source, const std::optional<QString> &cwd,
                               const std::optional<QString> &agentNickname, const std::optional<QString> &agentPath);
    // Today's and yesterday's day folders, in that order.
    static QStringList sessionDirectories(const QString &sessionsDirectory, Date now, const QTimeZone &timeZone);
    // The record of one file whose first line is given, from a fresh read of its activity.
    static std::optional<CodexDesktopThreadSnapshot>
    snapshotFromSessionMetaLine(const QString &line, const QString &filePath, Date modificationDate, Date now,
                                const QTimeZone &timeZone,
                                const DesktopSessionFileReader &reader = *DesktopSessionFileReader::system());

private:
    struct CachedSession {
        DesktopSessionFile::FileStamp stamp;
        Date modified;
        // A hash of the first line: first lines carry the tools' instructions and run to tens of
        // kilobytes, too much to keep for every file when only equality matters.
        std::optional<quint64> metaLine;
        // The supported session the first line opens; absent in a negative entry.
        std::optional<CodexSessionFiles::SessionMetaEnvelope::Payload> meta;
        std::optional<CodexSessionFiles::ActivityCursor> cursor;
        std::optional<CodexDesktopThreadSnapshot> snapshot;
        quint64 age = 0;
        // The last scan that listed the file, for the purge.
        quint64 listedInScan = 0;
    };
    struct PathHash {
        size_t operator()(const QString &path) const noexcept { return qHash(path); }
    };
    struct IndexStamp {
        quint64 device = 0, inode = 0;
        qint64 size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const IndexStamp &) const = default;
    };
    class FirstLine;

    std::vector<CodexDesktopThreadSnapshot> candidateSnapshotsLocked(Date now, std::optional<Date> since);
    // `entry` is the file's cache entry, found by the caller, or null.
    std::optional<CodexDesktopThreadSnapshot> cachedSnapshot(const CodexSessionFiles::ListedFile &listed,
                                                             CachedSession *entry, Date now);
    std::optional<CodexDesktopThreadSnapshot> resumed(const QString &path, CachedSession &entry,
                                                      DesktopSessionFile &file,
                                                      const DesktopSessionFile::FileStamp &stamp, Date modified,
                                                      quint64 age, FirstLine &firstLine);
    std::optional<CodexDesktopThreadSnapshot> coldRead(const QString &path, DesktopSessionFile &file,
                                                       const DesktopSessionFile::FileStamp &stamp, Date modified,
                                                       quint64 age, FirstLine &firstLine);
    void trimCache();
    const QHash<QString, QString> &indexTitles();

    std::mutex cacheLock_;
    // Node-based, so that an entry found before the lookups stays put while others are added.
    std::unordered_map<QString, CachedSession, PathHash> snapshotCache_;
    quint64 cacheClock_ = 0;
    quint64 scanCount_ = 0;
    // The index is read again only when its file changed.
    std::optional<IndexStamp> indexStamp_;
    QHash<QString, QString> indexTitles_;

    const QString sessionsDirectory_;
    const QTimeZone timeZone_;
    const std::shared_ptr<const DesktopSessionFileReader> reader_;
    const std::unique_ptr<WatchedFolderWalk> treeWalk_;
    const std::unique_ptr<WatchedFolderWalk> dayWalk_;
};
