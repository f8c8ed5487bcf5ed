#include "BrindleUpdate/UpdateSwap.h"

#include "BrindleUpdate/DescriptorCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString &path) { return QFile::encodeName(path); }

// Copies a regular file (never through a link) to a new file `to`, with the given mode (and,
// as root, owner), and flushes it to disk before the caller renames it into place.
bool copyFile(const QString &from, const QString &to, mode_t mode, const struct stat *owner = nullptr) {
    const int in = ::open(native(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    ::unlink(native(to).constData()); // a leftover of an interrupted earlier try
    const int out = ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = DescriptorCopy::copyAll(in, out);
    // Owner first: changing it clears set-id bits, which the mode then puts back.
    if (owner && ::geteuid() == 0) ok = ok && ::fchown(out, owner->st_uid, owner->st_gid) == 0;
    ok = ok && ::fchmod(out, mode) == 0 && ::fsync(out) == 0;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) ::unlink(native(to).constData());
    return ok;
}

mode_t modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0) return 0644;
    return (info.st_mode & S_IXUSR) ? 0755 : 0644;
}

// Writes `from` over `target` by way of a neighbour, so the target is whole at every moment.
bool replaceFile(const QString &from, const QString &target, mode_t mode, const struct stat *owner = nullptr) {
    const QString staged = target + QStringLiteral(".brindle-update");
    if (!copyFile(from, staged, mode, owner)) return false;
    if (::rename(native(staged).constData(), native(target).constData()) != 0) {
        ::unlink(native(staged).constData());
        return false;
    }
    return true;
}
} // namespace

bool UpdateSwap::makeFolders(const QString &folder) {
    // Made from the first missing level down, each one noted, so a roll-back can remove exactly
    // the folders this swap added and none that were there before.
    QStringList missing;
    QString level = QDir::cleanPath(folder);
    struct stat info {};
    while (::stat(native(level).constData(), &info) != 0) {
        if (errno != ENOENT) return false;
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level) return false;
        level = parent;
    }
    if (!S_ISDIR(info.st_mode)) return false;
    for (const QString &path : std::as_const(missing)) {
        if (::mkdir(native(path).constData(), 0755) != 0) return false;
        created_.append(path);
    }
    return true;
}

UpdateSwap::UpdateSwap(QString packageRoot, QString prefix, QString backupFolder)
    : packageRoot_(std::move(packageRoot)), prefix_(std::move(prefix)), backupFolder_(std::move(backupFolder)) {}

bool UpdateSwap::apply() {
    if (!makeFolders(QFileInfo(backupFolder_).path()) || ::mkdir(native(backupFolder_).constData(), 0700) != 0) {
        removeCreatedFolders(); // the backup folder may be someone else's: never touched
        return false;
    }
    QStringList files;
    QDirIterator walk(packageRoot_, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString relative = QDir(packageRoot_).relativeFilePath(path);
        if (relative == QStringLiteral("manifest.json")) continue; // describes the package, installs nothing
        files.append(relative);
    }
    files.sort(); // a stable order makes a roll-back mirror the swap
    for (const QString &relative : files) {
        const QString source = packageRoot_ + u'/' + relative;
        const QString target = prefix_ + u'/' + relative;
        if (!makeFolders(QFileInfo(target).path())) {
            rollBack();
            return false;
        }
        struct stat info {};
        const bool exists = ::lstat(native(target).constData(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode)) {
            rollBack();
            return false;
        }
        // The backup folder is private, so the copy may be too; the old file's own mode and owner
        // are kept aside for the roll-back.
        if (exists && !copyFile(target, backupFolder_ + u'/' + QString::number(done_.size()), 0600)) {
            rollBack();
            return false;
        }
        if (!replaceFile(source, target, modeOf(source))) {
            if (exists) ::unlink(native(backupFolder_ + u'/' + QString::number(done_.size())).constData());
            rollBack();
            return false;
        }
        done_.append(Done{relative, exists, info});
    }
    return true;
}

bool UpdateSwap::rollBack() {
    bool all = true;
    for (qsizetype index = done_.size() - 1; index >= 0; --index) {
        const Done &entry = done_[index];
        const QString target = prefix_ + u'/' + entry.relativePath;
        if (entry.replaced) {
            const QString backup = backupFolder_ + u'/' + QString::number(index);
            all = replaceFile(backup, target, entry.old.st_mode & 07777, &entry.old) && all;
        } else {
            all = ::unlink(native(target).constData()) == 0 && all;
        }
    }
    done_.clear();
    if (all) QDir(backupFolder_).removeRecursively();
    return removeCreatedFolders() && all;
}

bool UpdateSwap::removeCreatedFolders() {
    // Deepest first; a folder that something else has meanwhile filled stays, and says so.
    bool all = true;
    for (qsizetype index = created_.size() - 1; index >= 0; --index)
        all = ::rmdir(native(created_[index]).constData()) == 0 && all;
    created_.clear();
    return all;
}

void UpdateSwap::discardBackup() {
    done_.clear();
    created_.clear();
    QDir(backupFolder_).removeRecursively();
}
