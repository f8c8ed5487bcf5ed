// A user's lease file as the keep-awake daemon reads it: through its checked file reader, then
// the strict decoder and the lease rules. A lease that decodes must encode back to itself.
#include "BrindleCore/SleepLease/TaskSleepLeasePolicy.h"
#include "BrindleSleepHelper/FileSafety.h"
#include "BrindleSleepHelper/SleepLeaseService.h"
#include "FuzzSupport.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString folder = Fuzz::freshScratchFolder();
    Fuzz::writeFile(folder + QStringLiteral("/lease"),
                    QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    // Mode 0600 gives the staged file owner-only permissions before the checked reader opens it. A
    // failed chmod aborts rather than testing an unprepared file.
    Fuzz::require(::chmod(QFile::encodeName(folder + QStringLiteral("/lease")).constData(), 0600) == 0,
                  "cannot make the lease private");
    const UniqueFd folderFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Fuzz::require(folderFd.isValid(), "cannot open the scratch folder");

    // The reader gets the folder descriptor, the bare name, the current user id and the lease size
    // cap. An empty result ends the case.
    const auto bytes =
        FileSafety::secureRegularFile(folderFd.get(), "lease", ::getuid(), TaskSleepLease::maximumFileSize);
    if (!bytes) return 0;
    const auto lease = TaskSleepLease::decode(*bytes);
    if (!lease) return 0;
    Fuzz::require(TaskSleepLease::decode(lease->encoded()) == lease, "a lease that changes through its own encoding");

    // Every owner counts as alive, so validity turns only on the lease fields and the moment.
    const auto alive = [](const TaskSleepLease &) { return true; };
    // There are three moments: the lease's scan time, its expiry time, and 1796896800 seconds, the
    // same instant as Fuzz::now.
    for (const std::int64_t now : {lease->scannedAt, lease->expiresAt, std::int64_t{1796896800}}) {
        const QList<TaskSleepLease> valid = TaskSleepLeasePolicy::validatedLeases({*lease}, now, alive);
        // Each validated list is decided both with and without a journal present.
        for (const bool hasJournal : {false, true})
            (void)TaskSleepLeasePolicy::decision(valid, hasJournal);
    }
    (void)SleepLeaseService::statusFile(*lease, true, true);
    return 0;
}
