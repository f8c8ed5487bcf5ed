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

QByteArray joined(const QByteArray &folder, const char *name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool isFolder(int descriptor, const dirent &entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    struct stat status {};
    return ::fstatat(descriptor, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Names compare as the text they show, so the order does not depend on how they are encoded.
template <typename Item, typename NameOf> void sortByName(std::vector<Item> &items, NameOf nameOf) {
    std::vector<std::pair<QString, Item>> keyed;
    keyed.reserve(items.size());
    for (Item &item : items)
        keyed.emplace_back(QFile::decodeName(nameOf(item)), std::move(item));
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    items.clear();
    for (auto &entry : keyed)
        items.push_back(std::move(entry.second));
}

} // namespace

std::vector<File> files(const QByteArray &root, const Options &options) {
    std::vector<File> found;
    files(root, options, found);
    return found;
}

void files(const QByteArray &root, const Options &options, std::vector<File> &found) {
    found.clear();
    std::vector<Pending> pending{{root, 0}};
    // Kept across folders: a tree of many day folders would otherwise allocate both per folder.
    std::vector<QByteArray> folders;
    std::vector<File> listed;
    while (!pending.empty()) {
        Pending folder = std::move(pending.back());
        pending.pop_back();
        DIR *stream = ::opendir(folder.path.constData());
        if (!stream) continue;
        const int descriptor = ::dirfd(stream);
        const bool entersFolders = !options.maximumDepth || folder.depth < *options.maximumDepth;
        folders.clear();
        listed.clear();
        while (const dirent *entry = ::readdir(stream)) {
            const char *name = entry->d_name;
            if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
            if (!options.includeHidden && name[0] == '.') continue;
            if (isFolder(descriptor, *entry)) {
                if (entersFolders) folders.emplace_back(name);
                continue;
            }
            if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
            if (options.acceptsName && !options.acceptsName(QByteArrayView(name))) continue;
            struct stat status {};
            if (::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) continue;
            File file{QByteArray(), status.st_mtim, static_cast<quint64>(status.st_dev),
                      static_cast<quint64>(status.st_ino), static_cast<qint64>(status.st_size)};
            // Unsorted, the full path is made at once; sorted, the name is kept until the order is known.
            file.path = options.sorted ? QByteArray(name) : joined(folder.path, name);
            if (options.sorted)
                listed.push_back(std::move(file));
            else
                found.push_back(std::move(file));
        }
        ::closedir(stream);
        if (options.sorted) {
            sortByName(listed, [](const File &file) { return file.path; });
            sortByName(folders, [](const QByteArray &name) { return name; });
            for (File &file : listed) {
                file.path = joined(folder.path, file.path.constData());
                found.push_back(std::move(file));
            }
        }
        // Pushed last first, so that the first folder by name is walked next.
        for (auto name = folders.rbegin(); name != folders.rend(); ++name)
            pending.push_back({joined(folder.path, name->constData()), folder.depth + 1});
    }
}

} // namespace FolderWalk
