/*
 * Runs the root side of an update in two phases. stage copies the user's archive and signature
 * into a fresh staging folder beside the install and has UpdatePackage check them there. finish
 * waits for the application to quit, swaps the staged tree in with UpdateSwap, and leaves the
 * outcome in a status file for the user's waiter. finish works on a folder that stage returned.
 * Package-check failures become exit statuses counted from packageChecksBase.
 */
#include "BrindleUpdate/PrivilegedInstall.h"

#include "BrindleUpdate/DescriptorCopy.h"
#include "BrindleUpdate/UpdateLog.h"
#include "BrindleUpdate/UpdatePackage.h"
#include "BrindleUpdate/UpdateSwap.h"
#include "BrindleUpdate/UpdateWaiter.h"

#include "BrindleCore/Updates/ReleaseRequests.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A regular file of at most `limit` bytes, opened without following a link, copied into a new
// file that only root can read.
bool copyIn(const QString &from, const QString &to, qint64 limit) {
    // With O_NONBLOCK, opening a FIFO does not wait for a writer, and the fstat check below then
    // turns it away as not a regular file.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat info {};
    // The size limit is checked here from fstat and again by copyAll on the bytes actually read.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        ::close(in);
        return false;
    }
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // The file may grow while it is read; the copy never does past the limit.
    bool ok = DescriptorCopy::copyAll(in, out, limit);
    ::close(in);
    // Closing the written file can report a write error that was deferred, so its result counts
    // toward success.
    ok = ::close(out) == 0 && ok;
    return ok;
}
// Leaves the status for the user's waiter and takes it away again once the waiter has emptied
// the file, or after `attempts` pauses; no status file outlives an update.
void handOver(const QString &path, const QByteArray &text, uint user, const std::function<void()> &pause,
              int attempts) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text);
    // The user's waiter may read and empty the file; nothing else of root's folder is theirs.
    if (::fchown(file.handle(), user, static_cast<gid_t>(-1)) != 0 || ::fchmod(file.handle(), 0644) != 0 ||
        !file.commit()) {
        file.cancelWriting();
        return;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // Polls until the file is empty or gone, for at most `attempts` pauses, and then unlinks it
    // either way.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::stat(native.constData(), &info) != 0 || info.st_size == 0) break;
        pause();
    }
    ::unlink(native.constData());
}
} // namespace

StageRefusal packageRefusal(UpdatePackageError error) {
    // For example, an UpdatePackageError with value 2 becomes exit status 18.
    return static_cast<StageRefusal>(static_cast<int>(StageRefusal::packageChecksBase) + static_cast<int>(error));
}

std::optional<UpdatePackageError> packageError(int exitStatus) {
    const int error = exitStatus - static_cast<int>(StageRefusal::packageChecksBase);
    // Statuses below 16, or past the last error, fileSystem, are not package checks.
    if (error < 0 || error > static_cast<int>(UpdatePackageError::fileSystem)) return std::nullopt;
    return static_cast<UpdatePackageError>(error);
}

namespace PrivilegedInstall {

QString statusFile(const QString &prefix) { return prefix + QStringLiteral("/lib/brindle/update-status"); }

Result<QString, StageRefusal> stage(const PrivilegedInstallRequest &request, const PrivilegedInstallSetting &setting,
                                    QString *why) {
    using Staged = Result<QString, StageRefusal>;
    const auto refuse = [why](StageRefusal refusal, const QString &reason) {
        qCWarning(updateLog).noquote() << "Refused the update:" << reason;
        if (why) *why = reason;
        return Staged::failure(refusal);
    };
    const auto version = SemanticVersion::parse(request.version);
    if (!version || request.applicationPid <= 0 || setting.publicKey.isEmpty() || !setting.installedVersion)
        return refuse(
            StageRefusal::refused,
            QStringLiteral("version %1: a bad version, process, key or installed version").arg(request.version));
    // A release that was once signed stays signed: without this, an old one with a known fault
    // could be put back over its fix.
    if (*version < *setting.installedVersion)
        return refuse(StageRefusal::olderThanInstalled,
                      QStringLiteral("version %1 is older than the installed %2")
                          .arg(request.version, ReleaseRequests::versionText(*setting.installedVersion)));
    const QString parent = setting.prefix + QStringLiteral("/lib/brindle");
    // mkdtemp replaces the six X's with a unique name and creates the folder with mode 0700, so
    // only its owner can reach what is inside.
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/.staging-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return refuse(StageRefusal::stagingFolder, QStringLiteral("could not make a staging folder in %1: %2")
                                                       .arg(parent, QString::fromLocal8Bit(std::strerror(errno))));
    const QString staging = QFile::decodeName(pattern);
    // From here on every refusal removes the staging folder first, so a refusal leaves nothing
    // behind.
    const auto refuseStaged = [&staging, &refuse](StageRefusal refusal, const QString &reason) {
        QDir(staging).removeRecursively();
        return refuse(refusal, reason);
    };

    const QString archive = staging + QStringLiteral("/archive.tar.gz");
    const QString signature = archive + QStringLiteral(".sig");
    if (!copyIn(request.archivePath, archive, largestArchive))
        return refuseStaged(StageRefusal::notCopied,
                            QStringLiteral("could not copy in the package %1").arg(request.archivePath));
    if (!copyIn(request.signaturePath, signature, GitHubReleaseAsset::signatureSize))
        return refuseStaged(StageRefusal::notCopied,
                            QStringLiteral("could not copy in the signature %1").arg(request.signaturePath));

    // Size and digest only tie the file to a release reply, which root has not seen; the key is
    // what vouches for it here.
    GitHubReleaseAsset asset;
    asset.size = QFileInfo(archive).size();
    bool hashed = false;
    asset.digest = QStringLiteral("sha256:") + UpdatePackage::sha256OfFile(archive, &hashed);
    if (!hashed) return refuseStaged(StageRefusal::notReadable, QStringLiteral("could not read the copied package"));
    // Verification happens inside the staging folder; finish later expects the tree at
    // staging/expanded/Brindle.
    const auto prepared = UpdatePackage::prepare(
        UpdatePackageInputs{archive, signature, asset, *version, staging, setting.publicKey, setting.machine});
    if (prepared.isFailure())
        return refuseStaged(
            packageRefusal(prepared.error()),
            QStringLiteral("the package failed its checks: %1").arg(UpdatePackage::errorName(prepared.error())));
    return Staged::success(staging);
}

int finish(const QString &staging, const PrivilegedInstallRequest &request, const PrivilegedInstallSetting &setting,
           const std::function<bool(qint64)> &isAlive, const std::function<void()> &pause, int attempts) {
    int status = UpdateWaiter::applicationStillRunning;
    // Checks attempts plus one times and pauses between checks but not after the last: with
    // attempts 3 that is four checks and three pauses.
    for (int attempt = 0; attempt <= attempts; ++attempt) {
        if (!isAlive(request.applicationPid)) {
            status = UpdateWaiter::installed;
            break;
        }
        if (attempt < attempts) pause();
    }
    if (status == UpdateWaiter::installed) {
        // A fresh UUID gives each run its own backup folder name.
        const QString backup = setting.prefix + QStringLiteral("/lib/brindle/.update-backup-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        UpdateSwap swap(staging + QStringLiteral("/expanded/Brindle"), setting.prefix, backup);
        // After a successful swap the old tree is discarded; after a failed one the status becomes
        // rolledBack, with the old version back in the prefix.
        if (swap.apply()) {
            swap.discardBackup();
        } else {
            qCWarning(updateLog) << "Could not swap in the new version; the old one is back in" << setting.prefix;
            status = UpdateWaiter::rolledBack;
        }
    }
    // The staging folder is removed whatever the outcome, before the status is handed over.
    QDir(staging).removeRecursively();
    // The line is the pid, a space and the status, for example "4242 72". The hand-over waits up
    // to twice as many pauses as the wait for the application.
    handOver(statusFile(setting.prefix), QByteArray::number(request.applicationPid) + ' ' + QByteArray::number(status),
             setting.user, pause, attempts * 2);
    return status;
}

} // namespace PrivilegedInstall
