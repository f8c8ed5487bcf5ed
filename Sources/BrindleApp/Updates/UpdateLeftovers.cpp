#include "BrindleApp/Updates/UpdateLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateLeftovers {

namespace {
// Deeper than anything an update unpacks; each level holds a descriptor open.
constexpr int deepestLevel = 64;

int openFolderAt(int parent, const char *name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the folder open at `folder`, "." and ".." left out; none when it cannot be read.
std::optional<QList<QByteArray>> namesIn(int folder) {
    const int copy = ::dup(folder);
    if (copy < 0) return std::nullopt;
    DIR *listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return std::nullopt;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.append(name);
    }
    ::closedir(listing);
    return names;
}

// Removes everything inside the folder open at `folder`, each entry by its name relative to the
// folder that holds it: whatever is swapped in meanwhile, no link is ever followed, so nothing
// outside is touched. False when something stayed.
bool empty(int folder, int level) {
    const auto names = namesIn(folder);
    if (!names) return false;
    bool emptied = true;
    for (const QByteArray &name : *names) {
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            emptied = ::unlinkat(folder, name.constData(), 0) == 0 && emptied;
            continue;
        }
        const int inner = level < deepestLevel ? openFolderAt(folder, name.constData()) : -1;
        if (inner < 0) {
            emptied = false;
            continue;
        }
        const bool innerEmptied = empty(inner, level + 1);
        ::close(inner);
        emptied = innerEmptied && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 && emptied;
    }
    return emptied;
}

// The working folder `name` of the temporary folder open at `parent`, when it is one to sweep:
// removed, its own entry last and only while that is still the folder that was checked.
bool sweepOne(int parent, const QByteArray &name, Date now, uid_t owner, const CheckedHook &checked,
              const QString &path) {
    const int folder = openFolderAt(parent, name.constData());
    if (folder < 0) return false; // gone, no folder, or a link
    struct stat info {};
    const bool old = ::fstat(folder, &info) == 0 && info.st_uid == owner &&
                     now.secondsSince1970 - static_cast<double>(info.st_mtime) >= oldAfterSeconds;
    if (old && checked) checked(path);
    const bool emptied = old && empty(folder, 1);
    ::close(folder);
    if (!emptied) return false;
    struct stat entry {};
    return ::fstatat(parent, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && entry.st_dev == info.st_dev &&
           entry.st_ino == info.st_ino && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}
} // namespace

QStringList sweep(const QString &temporaryFolder, Date now, uid_t owner, const CheckedHook &checked) {
    // Exactly the name the installer gives: the prefix and an upper-case UUID.
    static const QRegularExpression ownName(
        QStringLiteral("^BrindleUpdate-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QStringList removed;
    const int parent = ::open(QFile::encodeName(temporaryFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return removed;
    const QDir folder(temporaryFolder);
    for (const QByteArray &name : namesIn(parent).value_or(QList<QByteArray>{})) {
        if (!ownName.match(QFile::decodeName(name)).hasMatch()) continue;
        const QString path = folder.filePath(QFile::decodeName(name));
        if (sweepOne(parent, name, now, owner, checked, path)) removed.append(path);
    }
    ::close(parent);
    return removed;
}

} // namespace UpdateLeftovers
