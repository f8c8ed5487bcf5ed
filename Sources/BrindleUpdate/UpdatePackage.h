#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/Updates/GitHubRelease.h"
#include "BrindleCore/Versions/SemanticVersion.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// A downloaded release archive that has proved to be the announced file, signed with the key
// this build trusts, and to hold one "Brindle" folder of this program for this machine.
struct PreparedUpdatePackage {
    QString packageRoot;      // the unpacked "Brindle" folder, inside workingDirectory/expanded
    QString workingDirectory; // as given to prepare

    bool operator==(const PreparedUpdatePackage &) const = default;
};

enum class UpdatePackageError {
    invalidAsset,        // no valid expected SHA-256
    sizeMismatch,        // the file's size differs from the announced one
    digestMismatch,      // its SHA-256 differs
    invalidSignature,    // no key, no signature, or the signature does not verify
    extractionFailed,    // not a readable gzip tar stream, or it expands too far
    unsafeArchive,       // an entry that is no plain file or folder under "Brindle/"
    invalidPackage,      // manifest or program missing or not this program's
    invalidArchitecture, // the program is built for another machine
    fileSystem,          // the working folder could not be read or written
};

struct UpdatePackageInputs {
    QString archivePath;
    QString signaturePath;
    GitHubReleaseAsset asset;
    SemanticVersion version;
    QString workingDirectory;
    QByteArray publicKey;      // raw Ed25519 key; empty refuses every package
    std::uint16_t machine = 0; // the ELF machine the program must be built for
};

namespace UpdatePackage {
inline constexpr const char *identifier = "local.tessmark.brindle";
inline constexpr std::int64_t largestExpansion = std::int64_t{512} * 1024 * 1024;
inline constexpr int mostEntries = 10'000;

QString sha256OfFile(const QString &path, bool *ok = nullptr);
// What failed, in a few English words for a log line.
QString errorName(UpdatePackageError error);
// Blocking: hashes, verifies and unpacks. The entries are all checked before anything is
// written, and then written only into a fresh "expanded" folder (0700) of the working folder.
Result<PreparedUpdatePackage, UpdatePackageError> prepare(const UpdatePackageInputs &inputs);
// The checks that do not depend on the download: manifest, program, machine. The privileged
// installer repeats them over its own copy.
std::optional<UpdatePackageError> checkUnpacked(const QString &packageRoot, const SemanticVersion &version,
                                                std::uint16_t machine);
// The two passes of `prepare` over an archive on their own: every entry judged before anything is
// written, then the entries written into `into` (an existing folder).
std::optional<UpdatePackageError> listArchive(const QString &archive);
std::optional<UpdatePackageError> unpackArchive(const QString &archive, const QString &into);
} // namespace UpdatePackage
