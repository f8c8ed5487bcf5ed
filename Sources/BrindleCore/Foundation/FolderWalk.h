#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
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

// What the listing's status call said of a file: enough to tell an unchanged file without opening it.
struct File {
    QByteArray path; // the root, a slash, then the names below it
    timespec modified{};
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
};

// The entries of one folder at `depth` below a walk's root, as the walk reads them: its files are
// appended to `files` and, when the options enter folders at that depth, the names of its
// sub-folders to `folders`, both sorted when the options ask. False when the folder cannot be opened.
bool listFolder(const QByteArray &folder, int depth, const Options &options, std::vector<File> &files,
                std::vector<QByteArray> &folders);

// `root` is a local (encoded) path.
std::vector<File> files(const QByteArray &root, const Options &options);
// The same into `found`, whose storage is reused: a caller that lists the same tree on every
// refresh keeps one vector for it.
void files(const QByteArray &root, const Options &options, std::vector<File> &found);

} // namespace FolderWalk
