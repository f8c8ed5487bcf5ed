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
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat info {};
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
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::stat(native.constData(), &info) != 0 || info.st_size == 0) break;
        pause();
    }
    ::unlink(native.constData());
}
} // namespace

namespace PrivilegedInstall {

QString statusFile(const QString &prefix) { return prefix + QStringLiteral("/lib/brindle/update-status"); }

Result<QString, StageRefusal> stage(const PrivilegedInstallRequest &request, const PrivilegedInstallSetting &setting) {
    using Staged = Result<QString, StageRefusal>;
    const auto version = SemanticVersion::parse(request.version);
    if (!version || request.applicationPid <= 0 || setting.publicKey.isEmpty() || !setting.installedVersion) {
        qCWarning(updateLog) << "Refused to stage version" << request.version
                             << "- a bad version, process, key or installed version";
        return Staged::failure(StageRefusal::refused);
    }
    // A release that was once signed stays signed: without this, an old one with a known fault
    // could be put back over its fix.
    if (*version < *setting.installedVersion) {
        qCWarning(updateLog) << "Refused version" << request.version << "- older than the installed"
                             << ReleaseRequests::versionText(*setting.installedVersion);
        return Staged::failure(StageRefusal::olderThanInstalled);
    }
    const QString parent = setting.prefix + QStringLiteral("/lib/brindle");
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/.staging-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        qCWarning(updateLog) << "Could not make a staging folder in" << parent << "-" << std::strerror(errno);
        return Staged::failure(StageRefusal::refused);
    }
    const QString staging = QFile::decodeName(pattern);
    auto refuse = [&staging](const char *why) {
        qCWarning(updateLog) << "Refused the update:" << why;
        QDir(staging).removeRecursively();
        return Staged::failure(StageRefusal::refused);
    };

    const QString archive = staging + QStringLiteral("/archive.tar.gz");
    const QString signature = archive + QStringLiteral(".sig");
    if (!copyIn(request.archivePath, archive, largestArchive) ||
        !copyIn(request.signaturePath, signature, GitHubReleaseAsset::signatureSize))
        return refuse("the package or its signature could not be copied in");

    // Size and digest only tie the file to a release reply, which root has not seen; the key is
    // what vouches for it here.
    GitHubReleaseAsset asset;
    asset.size = QFileInfo(archive).size();
    bool hashed = false;
    asset.digest = QStringLiteral("sha256:") + UpdatePackage::sha256OfFile(archive, &hashed);
    if (!hashed) return refuse("the package could not be read");
    const auto prepared = UpdatePackage::prepare(
        UpdatePackageInputs{archive, signature, asset, *version, staging, setting.publicKey, setting.machine});
    if (prepared.isFailure()) return refuse("the package failed its checks");
    return Staged::success(staging);
}

int finish(const QString &staging, const PrivilegedInstallRequest &request, const PrivilegedInstallSetting &setting,
           const std::function<bool(qint64)> &isAlive, const std::function<void()> &pause, int attempts) {
    int status = UpdateWaiter::applicationStillRunning;
    for (int attempt = 0; attempt <= attempts; ++attempt) {
        if (!isAlive(request.applicationPid)) {
            status = UpdateWaiter::installed;
            break;
        }
        if (attempt < attempts) pause();
    }
    if (status == UpdateWaiter::installed) {
        const QString backup = setting.prefix + QStringLiteral("/lib/brindle/.update-backup-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        UpdateSwap swap(staging + QStringLiteral("/expanded/Brindle"), setting.prefix, backup);
        if (swap.apply()) {
            swap.discardBackup();
        } else {
            qCWarning(updateLog) << "Could not swap in the new version; the old one is back in" << setting.prefix;
            status = UpdateWaiter::rolledBack;
        }
    }
    QDir(staging).removeRecursively();
    handOver(statusFile(setting.prefix), QByteArray::number(request.applicationPid) + ' ' + QByteArray::number(status),
             setting.user, pause, attempts * 2);
    return status;
}

} // namespace PrivilegedInstall
