/*
 * Turns the source's change reports into a counter of moments. Each mark that takes changes
 * advances the counter and stamps the changed watches, or the loss of changes, with the new
 * moment.
 */
#include "BrindleCore/Foundation/FolderTreeWatch.h"

FolderTreeWatch::FolderTreeWatch(std::unique_ptr<FolderChangeSource> source) : source_(std::move(source)) {}

FolderTreeWatch::Mark FolderTreeWatch::mark() {
    std::lock_guard lock(lock_);
    taken_.clear();
    source_->take(taken_);
    // When nothing is taken the moment stays the same, so a later change still counts as coming
    // after it.
    if (taken_.empty()) return now_;
    ++now_;
    for (const FolderChangeSource::Change &change : taken_) {
        if (change.watch)
            changed_.insert(*change.watch, now_);
        else
            lost_ = now_;
    }
    return now_;
}

std::optional<int> FolderTreeWatch::watch(const QByteArray &folder) {
    std::lock_guard lock(lock_);
    return source_->watch(folder);
}

bool FolderTreeWatch::changedSince(int id, Mark since) const {
    std::lock_guard lock(lock_);
    return lost_ > since || changed_.value(id, 0) > since;
}
