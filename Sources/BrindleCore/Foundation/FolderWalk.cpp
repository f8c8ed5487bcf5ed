/*
 * Walks a folder tree depth first with an explicit stack, reading each folder with readdir and
 * stat-ing entries relative to the open folder without following links. listFolder handles one
 * folder, appending its files to the shared result and its sub-folder names to a scratch list.
 * files then pushes those names onto the stack, so a folder's files come before those of its
 * sub-folders.
 */
#include "BrindleCore/Foundation/FolderWalk.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FolderWalk {

namespace {

struct Pending {
    QByteArray path;
    int depth = 0;
};

// Avoids a doubled slash when the root itself ends in one, as "/" does.
QByteArray joined(const QByteArray &folder, const char *name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// When the file system leaves the type unknown, a status call that does not follow links decides,
// so a link to a folder is not taken as a folder.
bool isFolder(int descriptor, const dirent &entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    struct stat status {};
    return ::fstatat(descriptor, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Names compare as the text they show, so the order does not depend on how they are encoded. Only
// the items from `first` on are sorted.
template <typename Item, typename NameOf> void sortByName(std::vector<Item> &items, size_t first, NameOf nameOf) {
    // Each name is decoded once into a key. The items are moved out, sorted by key and moved back
    // after the untouched items that come before `first`.
    std::vector<std::pair<QString, Item>> keyed;
    keyed.reserve(items.size() - first);
    for (auto item = items.begin() + static_cast<std::ptrdiff_t>(first); item != items.end(); ++item)
        keyed.emplace_back(QFile::decodeName(nameOf(*item)), std::move(*item));
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    items.resize(first);
    for (auto &entry : keyed)
        items.push_back(std::move(entry.second));
}

} // namespace

std::vector<File> files(const QByteArray &root, const Options &options) {
    std::vector<File> found;
    files(root, options, found);
    return found;
}

bool listFolder(const QByteArray &folder, int depth, const Options &options, std::vector<File> &files,
                std::vector<QByteArray> &folders) {
    DIR *stream = ::opendir(folder.constData());
    if (!stream) return false;
    const int descriptor = ::dirfd(stream);
    // With a maximum depth of 1, the root (depth 0) collects its sub-folders, and those, at depth
    // 1, collect none.
    const bool entersFolders = !options.maximumDepth || depth < *options.maximumDepth;
    const size_t firstFile = files.size();
    const size_t firstFolder = folders.size();
    while (const dirent *entry = ::readdir(stream)) {
        const char *name = entry->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
        if (!options.includeHidden && name[0] == '.') continue;
        // Folders are recognised before the name filter runs, so acceptsName only ever sees files.
        if (isFolder(descriptor, *entry)) {
            if (entersFolders) folders.emplace_back(name);
            continue;
        }
        // Links and special files are dropped here; an unknown type is left to the status call
        // below.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        if (options.acceptsName && !options.acceptsName(QByteArrayView(name))) continue;
        struct stat status {};
        // The status call, which does not follow links, confirms a regular file both for unknown
        // types and for entries replaced since readdir.
        if (::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) continue;
        File file{QByteArray(), status.st_mtim, static_cast<quint64>(status.st_dev),
                  static_cast<quint64>(status.st_ino), static_cast<qint64>(status.st_size)};
        // Unsorted, the full path is made at once; sorted, the name is kept until the order is known.
        file.path = options.sorted ? QByteArray(name) : joined(folder, name);
        files.push_back(std::move(file));
    }
    ::closedir(stream);
    if (options.sorted) {
        sortByName(files, firstFile, [](const File &file) { return file.path; });
        sortByName(folders, firstFolder, [](const QByteArray &name) { return name; });
        for (auto file = files.begin() + static_cast<std::ptrdiff_t>(firstFile); file != files.end(); ++file)
            file->path = joined(folder, file->path.constData());
    }
    return true;
}

void files(const QByteArray &root, const Options &options, std::vector<File> &found) {
    // Clearing first discards any earlier listing while keeping the vector's storage.
    found.clear();
    std::vector<Pending> pending{{root, 0}};
    // Kept across folders: a tree of many day folders would otherwise allocate it per folder.
    std::vector<QByteArray> folders;
    while (!pending.empty()) {
        Pending folder = std::move(pending.back());
        pending.pop_back();
        folders.clear();
        // A folder that cannot be opened, the root included, simply adds nothing.
        if (!listFolder(folder.path, folder.depth, options, found, folders)) continue;
        // Pushed last first, so that the first folder by name is walked next.
        for (auto name = folders.rbegin(); name != folders.rend(); ++name)
            pending.push_back({joined(folder.path, name->constData()), folder.depth + 1});
    }
}

} // namespace FolderWalk
