#pragma once

#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/WatchedFolderWalk.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/SessionLog/LogFileReader.h"

#include <QHash>
#include <QString>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

// Finds the newest Codex quota record that the Codex tool wrote into its session logs: the
// fall-back when the live reading fails. Reads are bounded whatever the folder holds: the 50 most
// recently modified logs, and of each at most its last 4 MiB, read in tails that double from 64 KiB.
// Remembers the record of each of those logs with the status the listing gave it (device, inode,
// size, modification time): a log whose status is unchanged is not opened again. Blocking reads,
// so call it off the main thread; calls from several threads take turns.
class QuotaStore {
public:
    static constexpr int maximumFileCount = 50;
    static constexpr qint64 firstTailLength = 64 * 1024;
    static constexpr qint64 maximumTailLength = 4 * 1024 * 1024;

    // Plain file reads. With `watch`, only the folders that changed since the last call are listed.
    explicit QuotaStore(std::shared_ptr<FolderTreeWatch> watch = nullptr);
    // `reader` must outlive the store.
    explicit QuotaStore(const LogFileReader &reader, std::shared_ptr<FolderTreeWatch> watch = nullptr);
    QuotaStore(const QuotaStore &) = delete;
    QuotaStore &operator=(const QuotaStore &) = delete;

    // The Codex tool's session logs: ~/.codex/sessions.
    static QString codexSessionsFolder(const Environment &environment);

    // The record with the latest timestamp among the newest logs under `folder` (searched
    // recursively); none when there is none. Never fails: what cannot be read is passed over.
    std::optional<QuotaSnapshot> latestSnapshot(const QString &folder) const;

private:
    struct Remembered {
        quint64 device = 0, inode = 0;
        qint64 size = 0;
        timespec modified{};
        std::optional<QuotaSnapshot> record;
    };

    const LogFileReader *reader_;
    const std::unique_ptr<WatchedFolderWalk> walk_;
    mutable std::mutex lock_;
    // By path, the logs kept by the last call only.
    mutable QHash<QByteArray, Remembered> remembered_;
};
