#include "BrindleApp/Updates/UpdateFailure.h"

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
    return UpdateFailure::invalidPackage;
}

std::optional<UpdateFailure> fromWaiterStatus(int status) {
    switch (status) {
    case UpdateWaiter::installed:
        return std::nullopt;
    case UpdateWaiter::applicationStillRunning:
        return UpdateFailure::applicationStillRunning;
    case UpdateWaiter::nothingToInstall:
        return UpdateFailure::nothingToInstall;
    default:
        return UpdateFailure::rolledBack;
    }
}

} // namespace UpdateFailures
