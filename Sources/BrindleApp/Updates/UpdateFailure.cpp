/*
 * Translates package errors and the exit statuses of the root installer and the waiter into
 * UpdateFailure values, and builds the detail text shown with a root failure; a status meaning
 * success maps to no failure.
 */
#include "BrindleApp/Updates/UpdateFailure.h"

#include "BrindleUpdate/PrivilegedInstall.h"
#include "BrindleUpdate/UpdateWaiter.h"

namespace UpdateFailures {

UpdateFailure fromPackage(UpdatePackageError error) {
    switch (error) {
    case UpdatePackageError::invalidAsset:
        return UpdateFailure::notInstallable;
    case UpdatePackageError::sizeMismatch:
        return UpdateFailure::sizeMismatch;
    case UpdatePackageError::digestMismatch:
        return UpdateFailure::digestMismatch;
    case UpdatePackageError::invalidSignature:
        return UpdateFailure::invalidSignature;
    case UpdatePackageError::extractionFailed:
        return UpdateFailure::extractionFailed;
    case UpdatePackageError::unsafeArchive:
        return UpdateFailure::unsafeArchive;
    case UpdatePackageError::invalidPackage:
        return UpdateFailure::invalidPackage;
    case UpdatePackageError::invalidArchitecture:
        return UpdateFailure::invalidArchitecture;
    case UpdatePackageError::fileSystem:
        return UpdateFailure::workingFolder;
    }
    // Reached only for a value outside the listed enumerators.
    return UpdateFailure::invalidPackage;
}

std::optional<UpdateFailure> fromRootStatus(int status) {
    // pkexec answers 126 when the password prompt was dismissed and 127 when it was not
    // authorised or could not run the installer; every other status is the root installer's own.
    if (status == 0) return std::nullopt;
    if (status == 126 || status == 127) return UpdateFailure::authorizationDeclined;
    // Statuses that packageError recognises reuse the package mapping, so they read the same as
    // fromPackage's failures.
    if (const auto package = packageError(status)) return fromPackage(*package);
    // Remaining statuses are read as StageRefusal values; packageChecksBase and anything unlisted
    // fall through to rootFailed.
    switch (static_cast<StageRefusal>(status)) {
    case StageRefusal::refused:
        return UpdateFailure::rootRefused;
    case StageRefusal::olderThanInstalled:
        return UpdateFailure::olderThanInstalled;
    case StageRefusal::stagingFolder:
        return UpdateFailure::rootStagingFolder;
    case StageRefusal::notCopied:
        return UpdateFailure::rootNotCopied;
    case StageRefusal::notReadable:
        return UpdateFailure::rootNotReadable;
    case StageRefusal::notHandedOver:
        return UpdateFailure::rootNotHandedOver;
    case StageRefusal::packageChecksBase:
        break;
    }
    // Its usage error (64: not installed as laid out, no key) or a status of a later version.
    return UpdateFailure::rootFailed;
}

QString rootDetail(int status, const QString &said) {
    const QString exit = QStringLiteral("exit status %1").arg(status);
    if (said.isEmpty()) return exit;
    // Root's own words stand alone when the status already names a known failure; only a
    // rootFailed status keeps the number in front. Example: status 126 with text gives just the
    // text, while status 126 with empty text gives "exit status 126".
    return fromRootStatus(status) == UpdateFailure::rootFailed ? exit + QStringLiteral(": ") + said : said;
}

std::optional<UpdateFailure> fromWaiterStatus(int status) {
    switch (status) {
    case UpdateWaiter::installed:
        return std::nullopt;
    case UpdateWaiter::installedNotStarted:
        return UpdateFailure::installedNotStarted;
    case UpdateWaiter::applicationStillRunning:
        return UpdateFailure::applicationStillRunning;
    case UpdateWaiter::nothingToInstall:
        return UpdateFailure::nothingToInstall;
    // Any status not listed, including ones this code does not know, is taken as a rollback.
    default:
        return UpdateFailure::rolledBack;
    }
}

} // namespace UpdateFailures
