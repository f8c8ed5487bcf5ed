/*
 * Lists the files under a root, and with a watch reuses each folder's entries from earlier walks.
 * `files` takes the lock and a new watch mark. It then finds or makes the root's Tree, evicting
 * the least recently walked one past the limit. It checks the root's device and inode and calls
 * `walk`. `walk` relists only folders that are new, unwatched or changed since the tree's previous
 * mark, collects files depth-first and drops folders it did not reach. A tree's mark advances only
 * when its walk ends.
 */
#include "BrindleCore/Foundation/WatchedFolderWalk.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// A slash is added only when missing, so "/" and "a" give "/a", not "//a".
QByteArray joined(const QByteArray &folder, const QByteArray &name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

// A limit of 0 is raised to 1 because `tree` evicts before it inserts, and with no slot left it
// would erase from an empty list.
WatchedFolderWalk::WatchedFolderWalk(FolderWalk::Options options, std::shared_ptr<FolderTreeWatch> watch,
                                     size_t keptTrees)
    : options_(std::move(options)), watch_(std::move(watch)), keptTrees_(std::max<size_t>(keptTrees, 1)) {}

void WatchedFolderWalk::files(const QByteArray &root, std::vector<FolderWalk::File> &found) {
    if (!watch_) {
        FolderWalk::files(root, options_, found);
        return;
    }
    std::lock_guard lock(lock_);
    // Taken before any folder is looked at: a change during this walk counts after it.
    const FolderTreeWatch::Mark mark = watch_->mark();
    Tree &kept = tree(root);
    // A watch follows a folder, not its path: a root that is now another folder starts afresh.
    struct stat status {};
    const bool isFolder = ::stat(root.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    // Device and inode are 0 for a root that is missing or not a folder; the check below clears
    // the tree in that case anyway.
    const auto device = isFolder ? static_cast<quint64>(status.st_dev) : 0;
    const auto inode = isFolder ? static_cast<quint64>(status.st_ino) : 0;
    // Emptying `folders` makes every folder new to `walk`, so the whole tree is listed again.
    if (!isFolder || device != kept.device || inode != kept.inode) kept.folders.clear();
    kept.device = device;
    kept.inode = inode;
    walk(kept, mark, found);
}

// Matches roots by exact bytes, and a hit refreshes the tree's use count. A miss at the limit
// first drops the tree with the smallest count: with 4 kept, walking a fifth root drops the one
// walked longest ago.
WatchedFolderWalk::Tree &WatchedFolderWalk::tree(const QByteArray &root) {
    const auto found = std::find_if(trees_.begin(), trees_.end(), [&](const auto &tree) { return tree->root == root; });
    if (found != trees_.end()) {
        (*found)->used = ++uses_;
        return **found;
    }
    if (trees_.size() >= keptTrees_) {
        const auto oldest = std::min_element(trees_.begin(), trees_.end(),
                                             [](const auto &a, const auto &b) { return a->used < b->used; });
        trees_.erase(oldest);
    }
    auto tree = std::make_unique<Tree>();
    tree->root = root;
    tree->used = ++uses_;
    trees_.push_back(std::move(tree));
    return *trees_.back();
}

void WatchedFolderWalk::walk(Tree &tree, FolderTreeWatch::Mark mark, std::vector<FolderWalk::File> &found) {
    found.clear();
    // This number tags every folder reached in this walk; folders still carrying an older number
    // are erased at the end.
    const quint64 walk = ++tree.walks;
    struct Pending {
        QByteArray path;
        int depth = 0;
    };
    std::vector<Pending> pending{{tree.root, 0}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        // A path not yet known gets an empty Folder and `isNew`, which forces a listing.
        auto [entry, isNew] = tree.folders.try_emplace(next.path);
        Folder &folder = entry->second;
        folder.walk = walk;
        // The watch is compared with the mark of the previous completed walk, not the new one, so
        // changes made since that walk started are caught.
        if (isNew || !folder.watch || watch_->changedSince(*folder.watch, tree.mark)) {
            // Watched before it is listed, so that no change falls between the listing and the watch.
            folder.watch = watch_->watch(next.path);
            folder.files.clear();
            folder.folders.clear();
            // A failed listing drops the watch, so the folder is tried again on the next walk.
            if (!FolderWalk::listFolder(next.path, next.depth, options_, folder.files, folder.folders))
                folder.watch.reset();
        }
        found.insert(found.end(), folder.files.begin(), folder.files.end());
        // Pushed last first, so that the first folder by name is walked next.
        for (auto name = folder.folders.rbegin(); name != folder.folders.rend(); ++name)
            pending.push_back({joined(next.path, *name), next.depth + 1});
    }
    // Folders that were removed, or that sit under a removed folder, were not reached and go here.
    std::erase_if(tree.folders, [walk](const auto &entry) { return entry.second.walk != walk; });
    // Only now does the tree move to the mark taken before the walk; the next walk then sees every
    // change made during this one.
    tree.mark = mark;
}
