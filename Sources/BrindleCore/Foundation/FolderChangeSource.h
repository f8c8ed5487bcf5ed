#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// What the system reports of changes in watched folders: a watch is set on one folder and hears of
// its own entries (files and folders added, removed, renamed, written or given new attributes)
// and of the folder itself going away, not of its sub-folders' entries.
class FolderChangeSource {
public:
    // The watch whose folder changed, or none when changes were lost and any folder may have
    // changed.
    struct Change {
        std::optional<int> watch;
    };

    virtual ~FolderChangeSource() = default;
    // Watches `folder` (a local, encoded path) and returns the watch's number; a folder already
    // watched keeps its number. None when the folder cannot be watched: it is gone, the system
    // allows no more watches, or its file system does not report every change.
    virtual std::optional<int> watch(const QByteArray &folder) = 0;
    // Appends the changes reported since the last call, without waiting.
    virtual void take(std::vector<Change> &changes) = 0;
};
