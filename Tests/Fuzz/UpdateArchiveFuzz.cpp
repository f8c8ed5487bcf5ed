// A downloaded update archive, read as the installer reads it: the tar.gz reader entry by entry,
// the listing pass that judges every entry before anything is written, the unpacking into a
// folder of its own, and the checks of the unpacked package. An input that starts as gzip is the
// archive itself; anything else is a tar stream that the target compresses first, so that the
// fuzzer works on headers, long names, pax records and sizes rather than on deflate.
#include "BrindleUpdate/TarGzReader.h"
#include "BrindleUpdate/UpdatePackage.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <sys/stat.h>
#include <zlib.h>

namespace {
// Compresses the whole tar stream in one deflate call. The window bits 16 + MAX_WBITS select a
// gzip header and trailer, and the buffer of deflateBound plus 64 bytes lets a single Z_FINISH end
// the stream. Anything short of Z_STREAM_END counts as a failure.
QByteArray gzip(const QByteArray &plain) {
    z_stream stream{};
    Fuzz::require(deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK,
                  "cannot start the compressor");
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    Fuzz::require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "cannot compress the tar stream");
    // Trims the buffer to the bytes actually written, since deflateBound gives only an upper
    // limit.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// One announced entry and how many data bytes the reader has handed over for it so far.
struct Seen {
    TarGzReader::Entry entry;
    std::int64_t delivered = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The two gzip magic bytes decide whether the input is used as is or compressed first.
    const bool isGzip = input.startsWith("\x1f\x8b");
    const QString folder = Fuzz::freshScratchFolder();
    const QString archive = folder + QStringLiteral("/Brindle-x86_64.tar.gz");
    Fuzz::writeFile(archive, isGzip ? input : gzip(input));

    QList<Seen> seen;
    TarGzReader reader(archive, UpdatePackage::largestExpansion);
    const TarGzReader::Status status = reader.read(
        [&](const TarGzReader::Entry &entry) {
            // Each header must carry a non-negative size and a mode of permission bits only, 07777
            // at most; returning true keeps the reader going.
            Fuzz::require(entry.size >= 0, "an entry of negative size");
            Fuzz::require(entry.mode <= 07777, "an entry mode beyond its permission bits");
            seen.append({entry, 0});
            return true;
        },
        [&](const char *, qsizetype length) {
            // Data may only follow a regular-file header, and the running total must never pass
            // the announced size: a 10-byte entry fed 6 and then 5 bytes fails on the second
            // chunk.
            Fuzz::require(!seen.isEmpty() && seen.last().entry.type == TarGzReader::EntryType::regularFile,
                          "data for no regular file");
            seen.last().delivered += length;
            Fuzz::require(seen.last().delivered <= seen.last().entry.size, "more data than the entry's size");
            return true;
        });
    // Only a read that ends with ok must have delivered every regular file in full.
    if (status == TarGzReader::Status::ok)
        for (const Seen &s : std::as_const(seen))
            if (s.entry.type == TarGzReader::EntryType::regularFile)
                Fuzz::require(s.delivered == s.entry.size, "a complete read that left a file short");

    // A refused listing must be unsafe or a failed extraction, and it ends the input here, with
    // nothing unpacked.
    const auto refusal = UpdatePackage::listArchive(archive);
    if (refusal) {
        Fuzz::require(*refusal == UpdatePackageError::unsafeArchive || *refusal == UpdatePackageError::extractionFailed,
                      "a listing that fails for another reason");
        return 0;
    }
    // A passing listing implies the reader finished too. Every entry must then be a file or folder
    // under Brindle, after a leading ./ is dropped.
    Fuzz::require(status == TarGzReader::Status::ok, "a listing that passes an archive the reader cannot finish");
    QHash<QString, std::int64_t> sizes;
    for (const Seen &s : std::as_const(seen)) {
        Fuzz::require(s.entry.type == TarGzReader::EntryType::regularFile ||
                          s.entry.type == TarGzReader::EntryType::directory,
                      "a listing that passes an entry that is neither a file nor a folder");
        QString path = s.entry.path;
        if (path.startsWith(QStringLiteral("./"))) path = path.mid(2);
        Fuzz::require(path == QStringLiteral("Brindle") || path.startsWith(QStringLiteral("Brindle/")),
                      "a listing that passes an entry outside Brindle/");
        // Trailing slashes come off so announced and unpacked paths match. When a path repeats,
        // the larger size is kept as the most that file may hold.
        while (path.endsWith(u'/'))
            path.chop(1);
        sizes.insert(path, std::max(sizes.value(path), s.entry.size));
    }

    const QString expanded = folder + QStringLiteral("/expanded");
    // The unpacking folder is made first with mode 0700, so unpackArchive writes into an existing
    // folder.
    Fuzz::require(::mkdir(QFile::encodeName(expanded).constData(), 0700) == 0, "cannot make the unpacking folder");
    const auto unpacked = UpdatePackage::unpackArchive(archive, expanded);
    // Unpacking may still fail as unsafe or on the file system. Even then every entry it left on
    // disk is checked below.
    Fuzz::require(!unpacked || *unpacked == UpdatePackageError::unsafeArchive ||
                      *unpacked == UpdatePackageError::fileSystem,
                  "an unpacking that fails for another reason after its listing passed");
    QDirIterator it(expanded, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        Fuzz::require(!info.isSymLink(), "an unpacked link");
        Fuzz::require(info.isFile() || info.isDir(), "an unpacked entry that is neither a file nor a folder");
        // The path relative to the unpacking folder, with the folder and its slash dropped.
        const QString relative = path.mid(expanded.size() + 1);
        Fuzz::require(relative == QStringLiteral("Brindle") || relative.startsWith(QStringLiteral("Brindle/")),
                      "something unpacked outside Brindle/");
        Fuzz::require(!(info.permissions() & QFile::WriteOther), "an unpacked entry anybody may write");
        if (info.isFile()) {
            const auto size = sizes.constFind(relative);
            // Each unpacked file must match an announced path and be no larger than the largest
            // size announced for it.
            Fuzz::require(size != sizes.cend() && info.size() <= *size, "an unpacked file no entry announced");
        }
    }
    // The package checks run only after a complete unpacking, with a fixed version and machine 62.
    if (!unpacked)
        (void)UpdatePackage::checkUnpacked(expanded + QStringLiteral("/Brindle"), SemanticVersion{1, 2, 3}, 62);
    return 0;
}
