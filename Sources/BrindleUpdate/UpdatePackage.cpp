/*
 * Turns a downloaded update archive into an unpacked, checked package folder. prepare checks, in
 * order, that an expected digest exists, the size, the SHA-256, the Ed25519 signature over the
 * archive, and every tar entry in a listing pass that writes nothing. It then extracts in a second
 * pass into a new 0700 "expanded" folder and runs checkUnpacked's manifest, program and ELF
 * machine checks. Both passes read the archive through TarGzReader with the same expansion limit.
 * The first failure returns its UpdatePackageError, and errorName turns one into log words.
 */
#include "BrindleUpdate/UpdatePackage.h"

#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/SignatureCheck.h"
#include "BrindleUpdate/TarGzReader.h"

#include "BrindleCore/Updates/ReleaseRequests.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Prepared = Result<PreparedUpdatePackage, UpdatePackageError>;
const QString rootName = QStringLiteral("Brindle");
constexpr qint64 largestManifest = 64 * 1024;

// The entry's path below the working folder, or none when it may not be unpacked: absolute,
// "..", empty or "." pieces (beyond one leading "./"), or anything outside "Brindle/".
std::optional<QString> safeRelativePath(QString path) {
    // Only one leading "./" is dropped, so "././Brindle" fails on its "." piece; "./Brindle/bin/"
    // gives "Brindle/bin", while "Brindle/../x" and "/Brindle" give none.
    if (path.startsWith(QStringLiteral("./"))) path = path.mid(2);
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(QChar(0))) return std::nullopt;
    const QStringList pieces = path.split(u'/');
    for (const QString &piece : pieces)
        if (piece.isEmpty() || piece == u'.' || piece == QStringLiteral("..")) return std::nullopt;
    // The first piece must be exactly "Brindle": "Brindle" itself passes, "BrindleX/a" does not.
    if (pieces.first() != rootName) return std::nullopt;
    return path;
}

// write may take fewer bytes than asked or be interrupted; the loop retries on EINTR and fails on
// any other error.
bool writeAll(int fd, const char *data, qsizetype length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(length));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

// First pass: every entry is judged before anything is written.
std::optional<UpdatePackageError> listEntries(const QString &archive) {
    TarGzReader reader(archive, UpdatePackage::largestExpansion);
    std::optional<UpdatePackageError> refusal;
    int count = 0;
    // Anything but a plain file or folder, an unsafe path, or an entry past mostEntries sets
    // refusal and stops the reader, which then returns ok; so refusal is checked before status.
    const auto status = reader.read([&](const TarGzReader::Entry &entry) {
        const bool plain =
            entry.type == TarGzReader::EntryType::regularFile || entry.type == TarGzReader::EntryType::directory;
        if (!plain || !safeRelativePath(entry.path) || ++count > UpdatePackage::mostEntries) {
            refusal = UpdatePackageError::unsafeArchive;
            return false;
        }
        return true;
    });
    if (refusal) return refusal;
    // Unreadable, malformed and tooLarge all become extractionFailed.
    if (status != TarGzReader::Status::ok) return UpdatePackageError::extractionFailed;
    return std::nullopt;
}

// Second pass into a folder only this process can enter: folders as needed, files created
// exclusively (a second entry of the same name fails), modes without set-id bits or write for
// others.
std::optional<UpdatePackageError> extract(const QString &archive, const QString &into) {
    TarGzReader reader(archive, UpdatePackage::largestExpansion);
    std::optional<UpdatePackageError> refusal;
    int fd = -1;
    // Each file is closed before the next entry and after the pass; a close failure is recorded
    // only when nothing failed earlier, so the first error is the one reported.
    auto closeOpen = [&] {
        if (fd >= 0 && ::close(fd) != 0 && !refusal) refusal = UpdatePackageError::fileSystem;
        fd = -1;
    };
    const auto status = reader.read(
        [&](const TarGzReader::Entry &entry) {
            closeOpen();
            // Stops at once when closing the previous file failed.
            if (refusal) return false;
            // Each path is checked again, since this pass reads the archive anew.
            const auto relative = safeRelativePath(entry.path);
            if (!relative) {
                refusal = UpdatePackageError::unsafeArchive;
                return false;
            }
            const QString target = into + u'/' + *relative;
            const QString parent = QFileInfo(target).path();
            // Parents are made even when the archive lists no folder entry for them.
            if (!QDir().mkpath(parent)) {
                refusal = UpdatePackageError::fileSystem;
                return false;
            }
            if (entry.type == TarGzReader::EntryType::directory) {
                if (!QDir().mkpath(target)) refusal = UpdatePackageError::fileSystem;
                return !refusal;
            }
            // Only the owner execute bit counts: set gives 0755, else 0644; the umask may narrow
            // it further.
            const mode_t mode = (entry.mode & 0100) ? 0755 : 0644;
            // O_EXCL refuses any existing name and O_NOFOLLOW a link as the last piece.
            fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode);
            if (fd < 0) {
                // EEXIST means the name was already present, such as an entry given twice, and
                // counts against the archive.
                refusal = errno == EEXIST ? UpdatePackageError::unsafeArchive : UpdatePackageError::fileSystem;
                return false;
            }
            return true;
        },
        [&](const char *data, qsizetype length) {
            // Data arriving with no open file counts as fileSystem.
            if (fd < 0 || !writeAll(fd, data, length)) {
                refusal = UpdatePackageError::fileSystem;
                return false;
            }
            return true;
        });
    // Closes the last file, whose close is otherwise never reached.
    closeOpen();
    if (refusal) return refusal;
    if (status != TarGzReader::Status::ok) return UpdatePackageError::extractionFailed;
    return std::nullopt;
}

// Reads one byte past the limit so an oversized file is refused rather than cut: a 65-byte
// signature file with limit 64 gives none.
std::optional<QByteArray> readSmallFile(const QString &path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) return std::nullopt;
    return bytes;
}
} // namespace

namespace UpdatePackage {

// Hashes in 1 MiB blocks; ok stays false and the result empty on any open or read failure,
// otherwise lowercase hex.
QString sha256OfFile(const QString &path, bool *ok) {
    if (ok) *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0) return {};
        if (got == 0) break;
        hash.addData(QByteArrayView(block.constData(), got));
    }
    if (ok) *ok = true;
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<UpdatePackageError> checkUnpacked(const QString &packageRoot, const SemanticVersion &version,
                                                std::uint16_t machine) {
    // The manifest is read only up to 64 KiB.
    const auto manifestBytes = readSmallFile(packageRoot + QStringLiteral("/manifest.json"), largestManifest);
    if (!manifestBytes) return UpdatePackageError::invalidPackage;
    const QJsonDocument manifest = QJsonDocument::fromJson(*manifestBytes);
    const QJsonObject object = manifest.object();
    const QJsonValue id = object.value(QStringLiteral("identifier"));
    const QJsonValue versionText = object.value(QStringLiteral("version"));
    // Identifier and version text must match exactly.
    if (!manifest.isObject() || !id.isString() || id.toString() != QLatin1String(identifier) ||
        !versionText.isString() || versionText.toString() != ReleaseRequests::versionText(version))
        return UpdatePackageError::invalidPackage;

    const QString program = packageRoot + QStringLiteral("/bin/BrindleApp");
    struct stat info {};
    // lstat, so a link in place of the program fails; it must be a regular file with the owner
    // execute bit.
    if (::lstat(QFile::encodeName(program).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & S_IXUSR) == 0)
        return UpdatePackageError::invalidPackage;
    const auto programMachine = ElfMachine::ofFile(program);
    if (!programMachine) return UpdatePackageError::invalidPackage;
    // The machine is compared last, so a valid program for another machine gets its own error.
    if (*programMachine != machine) return UpdatePackageError::invalidArchitecture;
    return std::nullopt;
}

Prepared prepare(const UpdatePackageInputs &in) {
    const auto expected = in.asset.expectedSHA256();
    // No announced digest refuses the package before any file is touched.
    if (!expected) return Prepared::failure(UpdatePackageError::invalidAsset);

    struct stat info {};
    if (::stat(QFile::encodeName(in.archivePath).constData(), &info) != 0)
        return Prepared::failure(UpdatePackageError::fileSystem);
    // The size is compared before hashing, so a wrong-sized file is not read.
    if (static_cast<std::int64_t>(info.st_size) != in.asset.size)
        return Prepared::failure(UpdatePackageError::sizeMismatch);

    bool hashed = false;
    const QString digest = sha256OfFile(in.archivePath, &hashed);
    if (!hashed) return Prepared::failure(UpdatePackageError::fileSystem);
    if (digest != *expected) return Prepared::failure(UpdatePackageError::digestMismatch);

    // The digest only proves that the file is what the same reply announced; the key proves who
    // made it.
    const auto signature = readSmallFile(in.signaturePath, SignatureCheck::signatureLength);
    // An empty key refuses every package.
    if (in.publicKey.isEmpty() || !signature || !SignatureCheck::verifyFile(in.archivePath, *signature, in.publicKey))
        return Prepared::failure(UpdatePackageError::invalidSignature);

    // Every entry is judged before any folder is made.
    if (const auto refusal = listEntries(in.archivePath)) return Prepared::failure(*refusal);

    const QString expanded = in.workingDirectory + QStringLiteral("/expanded");
    // mkdir fails if "expanded" already exists, so the working folder must not hold one from an
    // earlier try.
    if (::mkdir(QFile::encodeName(expanded).constData(), 0700) != 0)
        return Prepared::failure(UpdatePackageError::fileSystem);
    if (const auto refusal = extract(in.archivePath, expanded)) return Prepared::failure(*refusal);

    const QString root = expanded + u'/' + rootName;
    // The package root is the "Brindle" folder inside expanded, the one folder every entry had to
    // begin with.
    if (const auto refusal = checkUnpacked(root, in.version, in.machine)) return Prepared::failure(*refusal);
    return Prepared::success(PreparedUpdatePackage{root, in.workingDirectory});
}

} // namespace UpdatePackage

namespace UpdatePackage {

std::optional<UpdatePackageError> listArchive(const QString &archive) { return listEntries(archive); }

std::optional<UpdatePackageError> unpackArchive(const QString &archive, const QString &into) {
    return extract(archive, into);
}

} // namespace UpdatePackage

namespace UpdatePackage {
QString errorName(UpdatePackageError error) {
    switch (error) {
    case UpdatePackageError::invalidAsset:
        return QStringLiteral("no valid expected digest");
    case UpdatePackageError::sizeMismatch:
        return QStringLiteral("size mismatch");
    case UpdatePackageError::digestMismatch:
        return QStringLiteral("digest mismatch");
    case UpdatePackageError::invalidSignature:
        return QStringLiteral("invalid signature");
    case UpdatePackageError::extractionFailed:
        return QStringLiteral("could not be unpacked");
    case UpdatePackageError::unsafeArchive:
        return QStringLiteral("entries that are not allowed");
    case UpdatePackageError::invalidPackage:
        return QStringLiteral("not this program's package");
    case UpdatePackageError::invalidArchitecture:
        return QStringLiteral("built for another machine");
    case UpdatePackageError::fileSystem:
        return QStringLiteral("the staging folder could not be read or written");
    }
    // Reached only for a value outside the enumeration, which yields an empty name.
    return {};
}
} // namespace UpdatePackage
