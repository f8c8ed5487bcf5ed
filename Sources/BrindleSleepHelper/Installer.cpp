#include "BrindleSleepHelper/Installer.h"

#include "BrindleSleepHelper/FileSafety.h"
#include "BrindleSleepHelper/RunFixed.h"
#include "BrindleSleepHelper/SleepHelperPaths.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using FileSafety::ExistingFolder;

namespace {
// Creates the missing folders above `path` (the program folder's parent may not exist yet, as
// /usr/local/libexec on a fresh system), owned by root with mode 0755. Existing ones are left as
// they are.
std::optional<HelperFailure> makeParents(const QString &path, const RootOwner &root) {
    const QList<QByteArray> components = path.toLocal8Bit().split('/');
    QByteArray prefix;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        if (components[i].isEmpty()) continue;
        prefix += '/' + components[i];
        if (::mkdir(prefix.constData(), 0755) != 0) {
            if (errno == EEXIST) continue;
            return HelperFailure::fromErrno(errno);
        }
        const UniqueFd made(::open(prefix.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!made.isValid() || ::fchown(made.get(), root.uid, root.gid) != 0 || ::fchmod(made.get(), 0755) != 0)
            return HelperFailure::of(HelperError::unsafePath);
    }
    return std::nullopt;
}

// Whether every folder from `top` down to `folder`, both included, is a real directory (no link)
// owned by root and not writable by group or others: anyone else who could write to one of them
// could put another program or unit in place of ours. With `missingIsFine`, the walk stops without
// complaint at the first folder that does not exist yet.
std::optional<HelperFailure> checkFolderChain(const QString &top, const QString &folder, const RootOwner &root,
                                              bool missingIsFine) {
    const QByteArray topPath = QDir::cleanPath(top).toLocal8Bit();
    const QByteArray path = QDir::cleanPath(folder).toLocal8Bit();
    const QByteArray prefix = topPath.endsWith('/') ? topPath : topPath + '/';
    if (path != topPath && !path.startsWith(prefix)) return HelperFailure::of(HelperError::unsafePath);

    const auto isSafe = [&](int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == root.uid && (info.st_mode & 022) == 0;
    };
    UniqueFd current(::open(topPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current.isValid() || !isSafe(current.get())) return HelperFailure::of(HelperError::unsafePath);
    if (path == topPath) return std::nullopt;
    for (const QByteArray &name : path.mid(prefix.size()).split('/')) {
        UniqueFd next(::openat(current.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isValid()) {
            if (errno == ENOENT && missingIsFine) return std::nullopt;
            return HelperFailure::of(HelperError::unsafePath);
        }
        if (!isSafe(next.get())) return HelperFailure::of(HelperError::unsafePath);
        current = std::move(next);
    }
    return std::nullopt;
}

int copyAll(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (const int error = FileSafety::writeAll(to, buffer, got); error != 0) return error;
    }
}
} // namespace

InstallerLayout InstallerLayout::system() {
    return InstallerLayout{SleepHelperPaths::baseFolder, SleepHelperPaths::programFolder,
                           SleepHelperPaths::unitFolder, SleepHelperPaths::ownExecutable,
                           SleepHelperPaths::systemctl,  RootOwner{0, 0}};
}

QByteArray Installer::unitFile(const QString &programPath) {
    return "[Unit]\n"
           "Description=Brindle keep-awake helper\n"
           "\n"
           "[Service]\n"
           "ExecStart=" +
           programPath.toLocal8Bit() +
           " --run\n"
           "Restart=always\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

std::optional<HelperFailure> Installer::install(std::uint32_t uid) const {
    const RootOwner &root = layout_.root;
    // The unit names the program by its path and is read by systemd: both must lie where only root
    // can change them, from the root folder down.
    if (auto failure = checkFolderChain(layout_.systemRoot, layout_.unitFolder, root, false)) return failure;
    if (auto failure = checkFolderChain(layout_.systemRoot, layout_.programFolder, root, true)) return failure;
    auto base = FileSafety::makeDirectory(AT_FDCWD, layout_.baseFolder.toLocal8Bit(), root.uid, root.gid, 0755,
                                          ExistingFolder::refuseOtherOwner);
    if (!base) return base.error();
    const QByteArray userFolder = (SleepHelperPaths::userFolderPrefix + QString::number(uid)).toLatin1();
    if (auto user =
            FileSafety::makeDirectory(base.value().get(), userFolder, uid, root.gid, 0700, ExistingFolder::takeOver);
        !user)
        return user.error();

    // The running program, opened once: the bytes checked are the bytes copied. Whoever started the
    // installer chose its arguments, so they name nothing here.
    const UniqueFd source(::open(layout_.sourceProgram.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC));
    if (!source.isValid()) return HelperFailure::of(HelperError::invalidSource);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0)
        return HelperFailure::of(HelperError::invalidSource);
    if (info.st_uid != root.uid || (info.st_mode & 022) != 0) return HelperFailure::of(HelperError::unsafePath);

    if (auto failure = makeParents(layout_.programFolder, root)) return failure;
    if (auto failure = checkFolderChain(layout_.systemRoot, QFileInfo(layout_.programFolder).path(), root, false))
        return failure;
    auto programFolder = FileSafety::makeDirectory(AT_FDCWD, layout_.programFolder.toLocal8Bit(), root.uid, root.gid,
                                                   0755, ExistingFolder::refuseOtherOwner);
    if (!programFolder) return programFolder.error();
    if (auto failure =
            FileSafety::replaceFile(programFolder.value().get(), SleepHelperPaths::programName.toLatin1(), root.uid,
                                    root.gid, 0755, [&](int fd) { return copyAll(source.get(), fd); }))
        return failure;

    const UniqueFd unitFolder(
        ::open(layout_.unitFolder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!unitFolder.isValid()) return HelperFailure::fromErrno(errno);
    const QString programPath = layout_.programFolder + u'/' + SleepHelperPaths::programName;
    if (auto failure = FileSafety::replaceFile(unitFolder.get(), SleepHelperPaths::unitName.toLatin1(),
                                               unitFile(programPath), root.uid, root.gid, 0644))
        return failure;

    const QString &unit = SleepHelperPaths::unitName;
    if (auto reload = runFixed(layout_.systemctl, {QStringLiteral("daemon-reload")}, false); !reload)
        return reload.error();
    // Usually nothing runs yet; a running helper is stopped so that the new copy takes its place.
    if (auto stop = runFixed(layout_.systemctl, {QStringLiteral("stop"), unit}, true); !stop) return stop.error();
    if (auto enable = runFixed(layout_.systemctl, {QStringLiteral("enable"), unit}, false); !enable)
        return enable.error();
    if (auto start = runFixed(layout_.systemctl, {QStringLiteral("start"), unit}, false); !start) return start.error();
    return std::nullopt;
}
