#pragma once

#include "BrindleUpdate/UpdatePackage.h"

#include <QString>
#include <optional>

// Why an automatic update did not happen. The failure alert names it and the update log records
// it; either way the installed version is the one that was there before.
enum class UpdateFailure {
    installRunning,    // another install is already under way
    versionUnreadable, // the running version is unknown, so nothing can be compared
    notInstallable,    // the release has no archive and signature for this machine
    noSigningKey,      // this build cannot verify a package
    notInstalledCopy,  // not run from <prefix>/bin/BrindleApp beside its installer
    noRootInstaller,   // only root may write the prefix, and its installer may not be run as root
    workingFolder,     // the temporary folder could not be made or written
    downloadFailed,    // the archive or its signature did not arrive whole
    sizeMismatch,
    digestMismatch,
    invalidSignature,
    extractionFailed,
    unsafeArchive,
    invalidPackage,
    invalidArchitecture,
    authorizationDeclined, // the administrator's password was not given
    rootRefused,           // the root installer refused the request (version, process, key)
    olderThanInstalled,    // the root installer will not put an older version over a newer one
    rootStagingFolder,     // root's staging folder could not be made
    rootNotCopied,         // root could not copy the download into its staging folder
    rootNotReadable,       // root could not read its copy
    rootNotHandedOver,     // root could not leave the swap to a background process
    rootFailed,            // the root installer ended with a status that names none of these
    rootUnavailable,       // the root installer did not run, or ended without an answer
    waiterNotStarted,
    // Found by the waiter after the application had quit, and told at the next launch.
    applicationStillRunning,
    nothingToInstall,
    rolledBack,
    installedNotStarted, // the new version is in place, but it could not be started
};

namespace UpdateFailures {
UpdateFailure fromPackage(UpdatePackageError error);
// The root installer's exit status (pkexec's 126 and 127 included); none for a success.
std::optional<UpdateFailure> fromRootStatus(int status);
// What root said of an exit status, for the log and the alert: the last line it wrote on
// standard error, with the status in front when that names no known refusal.
QString rootDetail(int status, const QString &said);
// The waiter's exit status; none for a success.
std::optional<UpdateFailure> fromWaiterStatus(int status);
} // namespace UpdateFailures
