#pragma once

#include "BrindleCore/Foundation/FolderTreeWatch.h"
#include "BrindleCore/Foundation/FolderWalk.h"

#include <QByteArray>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// A folder walk for trees that are listed again and again. With a watch, it keeps each folder's
// entries from one walk to the next and lists again only the folders whose watch reported a change
// (or lost changes), those that could not be watched and those new to the tree; an unchanged tree
// costs no listing and no status call. The root is looked up on every walk, so a root that was
// replaced, moved away or came back is walked afresh. Without a watch every walk is a full one.
// The files come in the order of `FolderWalk::files` with the same options. Safe to use from
// several threads; walks take turns.
class WatchedFolderWalk {
public:
    // The last `keptTrees` roots walked are kept.
    WatchedFolderWalk(FolderWalk::Options options, std::shared_ptr<FolderTreeWatch> watch, size_t keptTrees = 4);
    WatchedFolderWalk(const WatchedFolderWalk &) = delete;
    WatchedFolderWalk &operator=(const WatchedFolderWalk &) = delete;

    // `root` is a local (encoded) path; `found` is replaced.
    void files(const QByteArray &root, std::vector<FolderWalk::File> &found);

private:
    struct Folder {
        std::optional<int> watch;
        std::vector<FolderWalk::File> files;
        std::vector<QByteArray> folders;
        quint64 walk = 0;
    };
    struct PathHash {
        size_t operator()(const QByteArray &path) const noexcept { return qHash(path); }
    };
    struct Tree {
        QByteArray root;
        quint64 device = 0, inode = 0;
        FolderTreeWatch::Mark mark = 0;
        quint64 walks = 0;
        quint64 used = 0;
        std::unordered_map<QByteArray, Folder, PathHash> folders;
    };

    Tree &tree(const QByteArray &root);
    void walk(Tree &tree, FolderTreeWatch::Mark mark, std::vector<FolderWalk::File> &found);

    const FolderWalk::Options options_;
    const std::shared_ptr<FolderTreeWatch> watch_;
    const size_t keptTrees_;
    std::mutex lock_;
    std::vector<std::unique_ptr<Tree>> trees_;
    quint64 uses_ = 0;
};
