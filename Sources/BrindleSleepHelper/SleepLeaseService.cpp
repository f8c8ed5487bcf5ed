#include "BrindleSleepHelper/SleepLeaseService.h"

#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/SleepLease/TaskSleepLeasePolicy.h"
#include "BrindleSleepHelper/FileSafety.h"
#include "BrindleSleepHelper/Journal.h"
#include "BrindleSleepHelper/ProcessOwner.h"
#include "BrindleSleepHelper/SleepHelperLog.h"
#include "BrindleSleepHelper/SleepHelperPaths.h"
#include "BrindleSleepHelper/StandardError.h"

#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// The user id of a base-folder entry named "uid-" and the id in plain decimal; none for any other
// name, including one with leading zeros (it would name the same folder twice).
std::optional<std::uint32_t> userOfEntry(const QByteArray &name) {
    const QByteArray prefix = SleepHelperPaths::userFolderPrefix.toLatin1();
    if (!name.startsWith(prefix) || name.size() == prefix.size()) return std::nullopt;
    std::uint64_t uid = 0;
    for (const char c : name.mid(prefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        uid = uid * 10 + static_cast<std::uint64_t>(c - '0');
        if (uid > 0xFFFFFFFFu) return std::nullopt;
    }
    if (name != prefix + QByteArray::number(uid)) return std::nullopt;
    return static_cast<std::uint32_t>(uid);
}

// Whether the entry lies on `device` itself rather than being a mount point of another file system.
// A user may mount a FUSE file system over their own folder, whose server can stall every call on
// it; the entry is looked at without asking the file system to refresh what the kernel knows, and
// nothing on another device is opened at all.
bool isOnDevice(int folderFd, const QByteArray &name, dev_t device) {
    struct statx info {};
    if (::statx(folderFd, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_TYPE,
                &info) != 0)
        return false;
    return ::makedev(info.stx_dev_major, info.stx_dev_minor) == device;
}

bool isOnDevice(int fd, dev_t device) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == device;
}
} // namespace

SleepLeaseService::SleepLeaseService(QString baseFolder, SleepOverride &sleepOverride, const Clock &clock,
                                     RootOwner root, OwnerCheck ownerIsAlive, ErrorOutput writeError)
    : baseFolder_(baseFolder.toLocal8Bit()), sleepOverride_(sleepOverride), clock_(clock), root_(root),
      ownerIsAlive_(ownerIsAlive ? std::move(ownerIsAlive) : OwnerCheck([](const TaskSleepLease &lease) {
          return ProcessOwner::runsAs(lease.ownerPID, lease.uid);
      })),
      writeError_(writeError ? std::move(writeError) : ErrorOutput(writeStandardError)) {}

void SleepLeaseService::evaluate() {
    if (isApplying_) return;
    isApplying_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{isApplying_};

    const UniqueFd base = FileSafety::openSafeDirectory(AT_FDCWD, baseFolder_, root_.uid, 0755);
    if (!base.isValid()) return;
    if (const auto failure = applyRound(base.get()))
        writeError_("BrindleSleepHelper recovery error: " + failure->text().toUtf8() + '\n');
}

std::optional<HelperFailure> SleepLeaseService::applyRound(int baseFd) {
    const QByteArray journalName = SleepHelperPaths::journalName.toLatin1();
    std::optional<Journal> journal;
    if (const auto bytes = FileSafety::secureRegularFile(baseFd, journalName, root_.uid, Journal::maximumFileSize))
        journal = Journal::fromData(*bytes);

    auto leases = liveLeases(baseFd);
    if (!leases) return leases.error();
    const QList<TaskSleepLease> &valid = leases.value();
    const TaskSleepLeaseDecision decision = TaskSleepLeasePolicy::decision(valid, journal.has_value());
    if (decision.kind == TaskSleepLeaseDecision::Kind::noChange) return std::nullopt;

    if (valid.isEmpty()) {
        // The override is this helper's own inhibitor lock and nothing else: there is no earlier
        // setting to put back, so restoring means letting go. A journal that says "restore on" must
        // not leave the machine kept awake without a lease.
        auto restored = setSleepDisabled(false);
        if (!restored) return restored.error();
        if (::unlinkat(baseFd, journalName.constData(), 0) != 0) return HelperFailure::fromErrno(errno);
        return std::nullopt;
    }

    if (!journal) {
        const TaskSleepLease *newest = &valid.first();
        for (const TaskSleepLease &lease : valid)
            if (lease.scannedAt > newest->scannedAt) newest = &lease;
        const Journal opened{newest->uid, newest->restoreSleepDisabled};
        if (auto failure = FileSafety::replaceFile(baseFd, journalName, opened.data(), root_.uid, root_.gid, 0600))
            return failure;
    }
    auto readBack = setSleepDisabled(decision.sleepDisabled);
    if (!readBack) return readBack.error();
    for (const TaskSleepLease &lease : valid) {
        const QByteArray name = (SleepHelperPaths::statusPrefix + QString::number(lease.uid)).toLatin1();
        if (auto failure = FileSafety::replaceFile(
                baseFd, name, statusFile(lease, decision.sleepDisabled, readBack.value()), root_.uid, root_.gid, 0644))
            return failure;
    }
    return std::nullopt;
}

Result<QList<TaskSleepLease>, HelperFailure> SleepLeaseService::liveLeases(int baseFd) const {
    using R = Result<QList<TaskSleepLease>, HelperFailure>;
    QList<QByteArray> names;
    {
        const int listed = ::fcntl(baseFd, F_DUPFD_CLOEXEC, 0);
        DIR *folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (!folder) {
            const int error = errno;
            if (listed >= 0) ::close(listed);
            return R::failure(HelperFailure::fromErrno(error));
        }
        ::rewinddir(folder);
        errno = 0;
        while (const dirent *entry = ::readdir(folder))
            names.append(QByteArray(entry->d_name));
        const int error = errno;
        ::closedir(folder);
        if (error != 0) return R::failure(HelperFailure::fromErrno(error));
    }

    struct stat baseInfo {};
    if (::fstat(baseFd, &baseInfo) != 0) return R::failure(HelperFailure::fromErrno(errno));
    const auto now = checkedInteger<std::int64_t>(clock_.now().secondsSince1970).value_or(0);
    const QByteArray leaseName = SleepHelperPaths::leaseName.toLatin1();
    QList<TaskSleepLease> kept;
    for (const QByteArray &name : names) {
        const auto uid = userOfEntry(name);
        if (!uid || !isOnDevice(baseFd, name, baseInfo.st_dev)) continue;
        // The lease is opened through the checked folder's own descriptor: the user owns that
        // folder and could swap anything in it, but not the folder we already hold.
        const UniqueFd userFolder = FileSafety::openSafeDirectory(baseFd, name, *uid, 0700);
        // Checked again on what was opened, in case a mount appeared in between.
        if (!userFolder.isValid() || !isOnDevice(userFolder.get(), baseInfo.st_dev)) continue;
        // The lease itself may have a mount over it (a bind mount, or the user's FUSE server that
        // would stall the open): looked at before opening, and what was opened checked again.
        if (!isOnDevice(userFolder.get(), leaseName, baseInfo.st_dev)) continue;
        const auto bytes = FileSafety::secureRegularFile(userFolder.get(), leaseName, *uid,
                                                         TaskSleepLease::maximumFileSize, baseInfo.st_dev);
        if (!bytes) continue;
        const auto lease = TaskSleepLease::decode(*bytes);
        if (!lease || lease->uid != *uid) continue;
        kept.append(*lease);
    }
    return R::success(TaskSleepLeasePolicy::validatedLeases(kept, now, ownerIsAlive_));
}

Result<bool, HelperFailure> SleepLeaseService::currentSleepDisabled() { return sleepOverride_.isSleepDisabled(); }

Result<bool, HelperFailure> SleepLeaseService::setSleepDisabled(bool wanted) {
    using R = Result<bool, HelperFailure>;
    auto current = currentSleepDisabled();
    if (!current) return current;
    if (current.value() != wanted) {
        if (auto failure = sleepOverride_.switchSleepDisabled(wanted)) {
            qCWarning(sleepHelperLog) << "Could not switch sleep" << (wanted ? "off:" : "on:") << failure->text();
            return R::failure(*failure);
        }
    }
    auto readBack = currentSleepDisabled();
    if (!readBack) return readBack;
    if (readBack.value() != wanted) {
        qCWarning(sleepHelperLog) << "Sleep did not switch" << (wanted ? "off" : "on") << "when asked";
        return R::failure(HelperFailure::of(HelperError::commandFailed));
    }
    return readBack;
}

QByteArray SleepLeaseService::statusFile(const TaskSleepLease &lease, bool active, bool sleepDisabled) {
    return "1\n" + QByteArray::number(lease.ownerPID) + '\n' +
           QByteArray::number(static_cast<qint64>(lease.scannedAt)) + '\n' + (active ? "1\n" : "0\n") +
           (sleepDisabled ? "1\n" : "0\n") + "1\n";
}
