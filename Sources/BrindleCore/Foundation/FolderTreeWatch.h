#pragma once

#include "BrindleCore/Foundation/FolderChangeSource.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The folder watches that the listings of one process share: which watched folders changed since a
// moment. Changes are taken from the source only when a listing asks, so nothing wakes between
// listings. Safe to use from several threads.
class FolderTreeWatch {
public:
    // A moment in the order of the changes taken.
    using Mark = quint64;

    explicit FolderTreeWatch(std::unique_ptr<FolderChangeSource> source);
    FolderTreeWatch(const FolderTreeWatch &) = delete;
    FolderTreeWatch &operator=(const FolderTreeWatch &) = delete;

    // Takes the changes reported so far and returns the moment after them.
    Mark mark();
    // Watches a folder about to be listed: changes after this call are reported for it.
    std::optional<int> watch(const QByteArray &folder);
    // Whether the folder of watch `id` may have changed after `since`: a change to it or the loss of
    // changes was taken after that moment.
    bool changedSince(int id, Mark since) const;

private:
    const std::unique_ptr<FolderChangeSource> source_;
    mutable std::mutex lock_;
    std::vector<FolderChangeSource::Change> taken_;
    Mark now_ = 0;
    Mark lost_ = 0;
    QHash<int, Mark> changed_;
};
