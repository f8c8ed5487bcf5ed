#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/DesktopThreads/DesktopSessionFileReader.h"
#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/WatchedFolderWalk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <vector>

// The Codex tools' session files as the desktop-thread scanner reads them: the typed decoding of
// their lines, the fold of turn events, titles from the session index and the folder listings.
//
// Lines are decoded loosely but typed: every member is optional and a missing or null member is
// absent, but a member of the wrong JSON type makes the whole line unreadable.
namespace CodexSessionFiles {

struct SessionMetaEnvelope {
    struct Payload {
        std::optional<QString> originator;
        std::optional<QString> threadSource;
        std::optional<QString> id;
        std::optional<QString> parentThreadID;
        std::optional<QString> cwd;
        std::optional<QString> agentNickname;
        std::optional<QString> agentPath;
        std::optional<QString> source;
        bool operator==(const Payload &) const = default;
    };
    std::optional<QString> type;
    std::optional<Payload> payload;
};

struct ActivityEnvelope {
    struct Payload {
        std::optional<QString> type;
        std::optional<QString> turnID;
        // Seconds since 1970.
        std::optional<double> startedAt;
    };
    std::optional<QString> timestamp;
    std::optional<Payload> payload;
};

// One line of the session index.
struct Entry {
    std::optional<QString> id;
    std::optional<QString> threadName;
};

std::optional<SessionMetaEnvelope> decodeSessionMeta(QByteArrayView line);
std::optional<ActivityEnvelope> decodeActivity(QByteArrayView line);
std::optional<Entry> decodeEntry(QByteArrayView line);

// What the event lines of one file fold into.
struct ActivitySummary {
    std::optional<QString> latestTurnID;
    std::optional<Date> latestTurnStartedAt;
    // The latest turn started and no end of it has been read.
    bool latestTurnIsActive = false;
    // Some turn ended (completed or aborted).
    bool hasExplicitCompletion = false;
    std::optional<Date> lastActiveAt;
    bool operator==(const ActivitySummary &) const = default;
};

// The summary of a file whose activity cannot be read.
ActivitySummary fallbackSummary(Date modificationDate);

// Folds one event line (without its line feed) into `summary`. Lines that are not turn events,
// or do not decode, change nothing.
void fold(QByteArrayView line, ActivitySummary &summary, Date modificationDate);

// Whether any line but (when asked) the first is a turn start with a non-blank turn id.
bool containsTaskStarted(QByteArrayView bytes, bool skippingFirstLine);

// The first line, read in pieces of 4,096 bytes up to 65,536 bytes, decoded as UTF-8 with invalid
// bytes repaired and line breaks stripped from both ends; none when nothing could be read.
std::optional<QString> firstLine(DesktopSessionFile &file);
inline constexpr qint64 firstLinePieceSize = 4096;
inline constexpr qint64 firstLineLimit = 65536;

// The payload of a first line that opens a session the tracker shows: a "session_meta" from the
// desktop app, or from the command-line tool's terminal interface ("codex-tui" with source "cli"
// or "vscode").
std::optional<SessionMetaEnvelope::Payload> supportedSessionMeta(const QString &line);
// Written by the command-line tool's terminal interface.
bool isFromTerminal(const SessionMetaEnvelope::Payload &payload);

// The local start time written in a "rollout-yyyy-MM-ddTHH-mm-ss..." file name.
std::optional<Date> rolloutFilenameDate(const QString &fileName, const QTimeZone &timeZone);

// Text with surrounding white space and line breaks removed; none when that leaves nothing.
std::optional<QString> normalized(const std::optional<QString> &text);
// The last component of a path (relative paths count from the current folder), dot and dot-dot
// components resolved; none when there is no usable last component.
std::optional<QString> pathComponent(const std::optional<QString> &text);

QString displayName(CodexDesktopThreadSource source, const std::optional<QString> &cwd,
                    const std::optional<QString> &agentNickname, const std::optional<QString> &agentPath);

// The record of a supported session. The payload must have a non-blank id.
CodexDesktopThreadSnapshot makeSnapshot(const SessionMetaEnvelope::Payload &payload, const QString &fileName,
                                        Date modificationDate, const ActivitySummary &summary,
                                        const QTimeZone &timeZone);

// Thread id (as written) to the trimmed title the user gave, from "session_index.jsonl" in
// `codexFolder`. A missing, unreadable or not UTF-8 index gives no titles.
QHash<QString, QString> sessionTitles(const QString &codexFolder);

// A file as the listing saw it: its path, modification time and the status that tells whether
// it changed since the last listing.
struct ListedFile {
    QString path;
    Date modified;
    DesktopSessionFile::FileStamp stamp;
};

// Whether a file name is a session file's: "rollout-" ... ".jsonl", not hidden.
bool isSessionFileName(QByteArrayView name);

// The regular session files directly in `folder`, by name. A folder that cannot be listed gives none.
std::vector<ListedFile> folderSessionFiles(const QString &folder);
// The same through a walk made by `folderWalk`, which keeps what it listed.
std::vector<ListedFile> folderSessionFiles(const QString &folder, WatchedFolderWalk &walk);
std::unique_ptr<WatchedFolderWalk> folderWalk(std::shared_ptr<FolderTreeWatch> watch);

// Every regular session file under `sessionsFolder` at any depth, hidden files and folders and
// symbolic links left out, modified at or after `since` when given. The files come oldest change first.
std::vector<ListedFile> sessionFiles(const QString &sessionsFolder, std::optional<Date> since);
// The same through a walk made by `treeWalk`, which keeps what it listed.
std::vector<ListedFile> sessionFiles(const QString &sessionsFolder, std::optional<Date> since, WatchedFolderWalk &walk);
std::unique_ptr<WatchedFolderWalk> treeWalk(std::shared_ptr<FolderTreeWatch> watch);

} // namespace CodexSessionFiles
