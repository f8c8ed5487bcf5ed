#pragma once

#include <QString>

// Why a keep-awake request failed. The texts are shown in an alert and are Chinese in both
// interface languages.
struct KeepAwakeFailure {
    enum class Kind {
        bundledHelperMissing,
        authorizationFailed,
        leaseWriteFailed,
        // The helper never acknowledged this user's release; the lease is deleted all the same.
        releaseNotConfirmed,
        // Writing the lease failed; `detail` holds the system's own reason.
        fileError,
    };
    Kind kind = Kind::leaseWriteFailed;
    QString detail;

    static KeepAwakeFailure of(Kind kind) { return {kind, {}}; }
    static KeepAwakeFailure fromErrno(int error);

    QString text() const;
    bool operator==(const KeepAwakeFailure &) const = default;
};
