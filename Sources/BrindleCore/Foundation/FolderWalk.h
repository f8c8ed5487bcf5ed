#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

// Lists the regular files of a folder tree. Symbolic links are never followed (a link to a
// folder is neither listed nor entered), and a folder that cannot be opened is passed over.
namespace FolderWalk {

struct Options {
    // Entries whose name starts with a dot, files and folders alike.
    bool includeHidden = false;
    // How many folder levels below the root are entered; 0 lists the root only, none is no limit.
    std::optional<int> maximumDepth;
    // Each folder's files by name before its sub-folders, which follow in name order; otherwise
    // the order is the file system's.
    bool sorted = false;
    // Whether a file's name is wanted; consulted before the file is stat-ed. None takes every file.
    std::function<bool(QByteArrayView name)> acceptsName;
};

struct File {
    QByteArray path; // the root, a slash, then the names below it
    timespec modified{};
};

// `root` is a local (encoded) path.
std::vector<File> files(const QByteArray &root, const Options &options);

} // namespace FolderWalk
