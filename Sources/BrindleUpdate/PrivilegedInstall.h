#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/Versions/SemanticVersion.h"
#include "BrindleUpdate/UpdatePackage.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The update of a prefix only root may write (/usr/local). Run through pkexec, so nothing the
// user hands over is trusted: the archive and its signature are copied into staging that only
// root can reach, checked there again against the key built into this program, and only that
// copy is installed. The program never runs anything from the user's files.
struct PrivilegedInstallRequest {
    QString archivePath;   // the user's download
    QString signaturePath; // beside it
    QString version;       // the version the manifest must name
    qint64 applicationPid = 0;
};

struct PrivilegedInstallSetting {
    QString prefix; // of this program's own install, never an argument
    QByteArray publicKey;
    std::uint16_t machine = 0;
    uint user = 0; // who asked, as pkexec says (PKEXEC_UID): the status file is handed to them
    // This program's own version, the installed one; none refuses every package.
    std::optional<SemanticVersion> installedVersion;
};

// Why root would not stage an update. The value is the exit status of "--install-as-root", one
// for each reason, so the application can tell the user which.
enum class StageRefusal : int {
    refused = 1,            // a bad request: version, process, key or installed version
    olderThanInstalled = 3, // a signed but older release: never installed over a newer one
    stagingFolder = 4,      // root's staging folder could not be made
    notCopied = 5,          // the package or its signature is missing, no plain file, or too large
    notReadable = 6,        // root's copy could not be read to hash it
    notHandedOver = 7,      // the swap could not be left to a background process
    // The package failed one of its checks: 16 + the check's UpdatePackageError.
    packageChecksBase = 16,
};
// The refusal for a failed package check, and back; none when `refusal` is no package check.
StageRefusal packageRefusal(UpdatePackageError error);
std::optional<UpdatePackageError> packageError(int exitStatus);

namespace PrivilegedInstall {
inline constexpr qint64 largestArchive = 104'857'600;

// Phase one, while the user waits for the answer: copy and verify. The staging folder on
// success; on a refusal nothing is left behind, and `why` says in one line what went wrong.
Result<QString, StageRefusal> stage(const PrivilegedInstallRequest &request, const PrivilegedInstallSetting &setting,
                                    QString *why = nullptr);
// Phase two, detached, once the application has quit: swap the verified copy in and record the
// waiter's status (0, 70, 71, 72) for the user's waiter. Removes the staging folder, and the
// status file once the waiter has emptied it (its way of saying it has the status) or has
// surely given up: after twice `attempts` pauses.
int finish(const QString &staging, const PrivilegedInstallRequest &request, const PrivilegedInstallSetting &setting,
           const std::function<bool(qint64)> &isAlive, const std::function<void()> &pause, int attempts);
// Where phase two leaves its status: "<pid> <status>", owned by the user, who can read it and
// empty it but not remove it from root's folder.
QString statusFile(const QString &prefix);
} // namespace PrivilegedInstall
