/*
 * Opens, creates, reads and replaces files relative to a held directory descriptor. Type, owner
 * and permission bits are checked with fstat on that same descriptor. makeDirectory gives the
 * folder descriptor that the other calls then work inside. replaceFile writes beside the target
 * and renames over it, so the name refers to either the old file or the complete new one.
 */
#include "BrindleSleepHelper/FileSafety.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// O_NOFOLLOW makes a symbolic link at the last component fail to open instead of being followed,
// and O_DIRECTORY refuses anything that is not a directory.
constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Compares only the nine rwx bits; setuid, setgid, sticky and the file type are ignored.
bool hasPermissions(const struct stat &info, std::uint16_t mode) { return (info.st_mode & 0777) == mode; }
} // namespace

UniqueFd FileSafety::openSafeDirectory(int parentFd, const QByteArray &name, std::uint32_t owner, std::uint16_t mode) {
    UniqueFd fd(::openat(parentFd, name.constData(), directoryFlags));
    if (!fd.isValid()) return {};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != owner || !hasPermissions(info, mode))
        return {};
    return fd;
}

std::optional<QByteArray> FileSafety::secureRegularFile(int parentFd, const QByteArray &name, std::uint32_t owner,
                                                        qint64 maximumSize, std::optional<dev_t> device) {
    const UniqueFd fd(::openat(parentFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid()) return std::nullopt;
    struct stat info {};
    // All group and other bits must be clear, so 0600 or 0400 pass and 0640 fails.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != owner || (info.st_mode & 077) != 0)
        return std::nullopt;
    if (device && info.st_dev != *device) return std::nullopt;
    if (info.st_size < 0 || info.st_size > maximumSize) return std::nullopt;
    QByteArray content(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    ssize_t got = 0;
    do {
        got = ::read(fd.get(), content.data(), static_cast<size_t>(content.size()));
    } while (got < 0 && errno == EINTR);
    // The single read must fill the buffer. A file that shrank after fstat, or a read cut short,
    // gives none; an empty file reads 0 bytes and yields an empty array.
    if (got != static_cast<ssize_t>(content.size())) return std::nullopt;
    return content;
}

Result<UniqueFd, HelperFailure> FileSafety::makeDirectory(int parentFd, const QByteArray &name, std::uint32_t owner,
                                                          std::uint32_t group, std::uint16_t mode,
                                                          ExistingFolder existing) {
    using R = Result<UniqueFd, HelperFailure>;
    auto unsafe = [] { return R::failure(HelperFailure::of(HelperError::unsafePath)); };
    UniqueFd fd(::openat(parentFd, name.constData(), directoryFlags));
    // Records whether this call made the folder, since only a folder that already existed gets the
    // owner check.
    bool created = false;
    if (!fd.isValid()) {
        // A link, a file or anything else already there is refused; only absence leads to mkdir.
        if (errno != ENOENT || ::mkdirat(parentFd, name.constData(), mode) != 0) return unsafe();
        created = true;
        fd.reset(::openat(parentFd, name.constData(), directoryFlags));
        if (!fd.isValid()) return unsafe();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return unsafe();
    // With takeOver, a folder owned by someone else goes on and is handed to owner by the fchown
    // below.
    if (!created && existing == ExistingFolder::refuseOtherOwner && info.st_uid != owner) return unsafe();
    // The creation mode went through the umask, so the mode is always set again.
    if (::fchown(fd.get(), owner, group) != 0 || ::fchmod(fd.get(), mode) != 0) return unsafe();
    if (::fstat(fd.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != owner || !hasPermissions(info, mode))
        return unsafe();
    return R::success(std::move(fd));
}

int FileSafety::writeAll(int fd, const char *data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

std::optional<HelperFailure> FileSafety::replaceFile(int folderFd, const QByteArray &name, std::uint32_t owner,
                                                     std::uint32_t group, std::uint16_t mode,
                                                     const std::function<int(int fd)> &writeContent) {
    QByteArray temporaryName;
    UniqueFd fd;
    // Up to eight random hexadecimal names are tried. O_EXCL makes a name already taken fail with
    // EEXIST, the only error that allows another try.
    for (int attempt = 0; attempt < 8 && !fd.isValid(); ++attempt) {
        temporaryName = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        fd.reset(
            ::openat(folderFd, temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isValid() && errno != EEXIST) return HelperFailure::fromErrno(errno);
    }
    if (!fd.isValid()) return HelperFailure::fromErrno(EEXIST);

    // Closes and removes the temporary file, so a failed replace leaves the old target untouched.
    auto discard = [&](const HelperFailure &failure) {
        fd.reset();
        ::unlinkat(folderFd, temporaryName.constData(), 0);
        return failure;
    };
    if (const int error = writeContent(fd.get()); error != 0) return discard(HelperFailure::fromErrno(error));
    // The data reaches the disk before the rename makes it visible under the target name.
    if (::fsync(fd.get()) != 0) return discard(HelperFailure::fromErrno(errno));
    // Owner and mode are set through the descriptor, so they apply to the file just written,
    // whatever the name points at.
    if (::fchown(fd.get(), owner, group) != 0 || ::fchmod(fd.get(), mode) != 0)
        return discard(HelperFailure::of(HelperError::unsafePath));
    // A failing close counts as a failed write and removes the temporary file.
    if (::close(fd.release()) != 0) return discard(HelperFailure::fromErrno(errno));
    if (::renameat(folderFd, temporaryName.constData(), folderFd, name.constData()) != 0)
        return discard(HelperFailure::fromErrno(errno));
    ::fsync(folderFd); // the rename itself reaches the disk too; a failure here loses nothing
    return std::nullopt;
}

std::optional<HelperFailure> FileSafety::replaceFile(int folderFd, const QByteArray &name, const QByteArray &content,
                                                     std::uint32_t owner, std::uint32_t group, std::uint16_t mode) {
    // Wraps the content in a writer that returns writeAll's errno, or 0 once every byte is
    // written.
    return replaceFile(folderFd, name, owner, group, mode,
                       [&](int fd) { return writeAll(fd, content.constData(), content.size()); });
}
