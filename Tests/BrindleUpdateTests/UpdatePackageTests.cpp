/*
 * Tests UpdatePackage::prepare, which takes a downloaded archive, its signature and the release
 * asset's size and digest. It checks them against the key and this program's machine, then unpacks
 * into a private folder under the working directory. The fixture writes each archive beside a
 * signature from its own key and describes it truly, so each case breaks one thing: the contents,
 * the expanded size, the entries, or the asset, key and signature. A last test checks signatures
 * made by the openssl command-line tool.
 */
#include "PackageBuilder.h"

#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/SignatureCheck.h"
#include "BrindleUpdate/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const SemanticVersion version{1, 2, 3};
const std::uint16_t machine = ElfMachine::ofThisProgram().value_or(62);
// The other of the two machine numbers, so a package built for it never matches this program.
const std::uint16_t otherMachine = machine == 183 ? 62 : 183; // aarch64 or x86-64

class UpdatePackageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TestSigningKey key;

    // Writes the archive and its signature and gives the inputs that describe them truly.
    UpdatePackageInputs inputsFor(const QByteArray &archive, std::optional<QByteArray> signature = std::nullopt) {
        const QString archivePath = dir.filePath(QStringLiteral("Brindle-x86_64.tar.gz"));
        const QString signaturePath = archivePath + QStringLiteral(".sig");
        write(archivePath, archive);
        write(signaturePath, signature.value_or(key.sign(archive)));
        const QString working = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(working);
        GitHubReleaseAsset asset;
        asset.name = QStringLiteral("Brindle-x86_64.tar.gz");
        asset.size = archive.size();
        asset.digest = QStringLiteral("sha256:") + sha256Hex(archive);
        return UpdatePackageInputs{archivePath, signaturePath, asset, version, working, key.publicKey(), machine};
    }
    static void write(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};
} // namespace

TEST_F(UpdatePackageTest, GoodPackageUnpacksIntoAPrivateFolder) {
    const auto inputs = inputsFor(goodPackage(QStringLiteral("1.2.3"), machine).gzipped());
    const auto result = UpdatePackage::prepare(inputs);
    ASSERT_TRUE(result.isSuccess()) << static_cast<int>(result.error());
    // The package root is the archive's Brindle folder under work/expanded.
    EXPECT_EQ(result.value().packageRoot, inputs.workingDirectory + QStringLiteral("/expanded/Brindle"));
    const QFileInfo program(result.value().packageRoot + QStringLiteral("/bin/BrindleApp"));
    // The 0755 mode from the program's tar header survives unpacking.
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    EXPECT_TRUE(QFileInfo::exists(result.value().packageRoot + QStringLiteral("/lib/brindle/BrindleSleepHelper")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(inputs.workingDirectory + QStringLiteral("/expanded")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A leftover folder is never reused.
    EXPECT_EQ(UpdatePackage::prepare(inputs).error(), UpdatePackageError::fileSystem);
}

TEST_F(UpdatePackageTest, RefusesEveryUnsafeOrForeignPackage) {
    // withEntry adds one entry to the good five, so any refusal comes from that entry. packageWith
    // builds just a manifest and a program, so those two can be varied.
    auto withEntry = [](auto add) {
        TarBuilder tar = goodPackage(QStringLiteral("1.2.3"), machine);
        add(tar);
        return tar.gzipped();
    };
    auto packageWith = [](const QString &manifest, const QByteArray &program) {
        TarBuilder tar;
        tar.file(QStringLiteral("Brindle/manifest.json"), manifest.toUtf8());
        tar.file(QStringLiteral("Brindle/bin/BrindleApp"), program, 0755);
        return tar.gzipped();
    };
    const QString goodManifest = QStringLiteral(R"({"identifier":"local.tessmark.brindle","version":"1.2.3"})");
    struct Case {
        const char *what;
        QByteArray archive;
        UpdatePackageError error;
    };
    // These cases are refused as unsafeArchive: absolute paths, paths that climb out, paths
    // outside a folder named exactly "Brindle", a repeated file, links, devices and FIFOs. The
    // manifest identifier and version must match exactly, with no leading v. The program must be
    // ELF for this machine.
    const std::vector<Case> cases = {
        {"absolute path", withEntry([](TarBuilder &t) { t.file(QStringLiteral("/etc/evil"), "x"); }),
         UpdatePackageError::unsafeArchive},
        {"parent folder", withEntry([](TarBuilder &t) { t.file(QStringLiteral("Brindle/../evil"), "x"); }),
         UpdatePackageError::unsafeArchive},
        {"symbolic link",
         withEntry([](TarBuilder &t) { t.special(QStringLiteral("Brindle/lib/link"), '2', QStringLiteral("/etc")); }),
         UpdatePackageError::unsafeArchive},
        {"hard link", withEntry([](TarBuilder &t) {
             // The link's target goes in the header's link-name field.
             t.special(QStringLiteral("Brindle/hard"), '1', QStringLiteral("/etc/passwd"));
         }),
         UpdatePackageError::unsafeArchive},
        {"device", withEntry([](TarBuilder &t) { t.special(QStringLiteral("Brindle/dev"), '3'); }),
         UpdatePackageError::unsafeArchive},
        {"FIFO", withEntry([](TarBuilder &t) { t.special(QStringLiteral("Brindle/fifo"), '6'); }),
         UpdatePackageError::unsafeArchive},
        {"outside the folder", withEntry([](TarBuilder &t) { t.file(QStringLiteral(".hidden"), "x"); }),
         UpdatePackageError::unsafeArchive},
        {"folder of another name", withEntry([](TarBuilder &t) { t.file(QStringLiteral("brindle/x"), "x"); }),
         UpdatePackageError::unsafeArchive},
        {"same file twice", withEntry([](TarBuilder &t) { t.file(QStringLiteral("Brindle/manifest.json"), "{}"); }),
         UpdatePackageError::unsafeArchive},
        {"wrong identifier",
         packageWith(QStringLiteral(R"({"identifier":"local.other","version":"1.2.3"})"), fakeElfProgram(machine)),
         UpdatePackageError::invalidPackage},
        {"wrong version",
         packageWith(QStringLiteral(R"({"identifier":"local.tessmark.brindle","version":"1.2.4"})"),
                     fakeElfProgram(machine)),
         UpdatePackageError::invalidPackage},
        {"version with v",
         packageWith(QStringLiteral(R"({"identifier":"local.tessmark.brindle","version":"v1.2.3"})"),
                     fakeElfProgram(machine)),
         UpdatePackageError::invalidPackage},
        {"program is no ELF file", packageWith(goodManifest, "#!/bin/sh\n"), UpdatePackageError::invalidPackage},
        {"wrong machine", packageWith(goodManifest, fakeElfProgram(otherMachine)),
         UpdatePackageError::invalidArchitecture},
        {"not gzip", QByteArray("plain text, not an archive"), UpdatePackageError::extractionFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared each time because a leftover expanded folder makes prepare fail.
        QDir(dir.filePath(QStringLiteral("work"))).removeRecursively();
        const auto result = UpdatePackage::prepare(inputsFor(c.archive));
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error(), c.error);
        // Nothing of a refused archive ever lands outside the working folder.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil"))));
    }
}

TEST_F(UpdatePackageTest, BoundsWhatAnArchiveMayExpandTo) {
    auto withEntries = [](auto add) {
        TarBuilder tar = goodPackage(QStringLiteral("1.2.3"), machine);
        add(tar);
        return tar.gzipped();
    };
    // 14 + 120 characters plus "/file" pass 100 bytes, so TarBuilder emits an 'L' entry before
    // this file.
    const QString longFolder = QStringLiteral("Brindle/share/") + QString(120, u'a');
    struct Case {
        const char *what;
        QByteArray archive;
        std::optional<UpdatePackageError> error; // none: unpacks
    };
    const std::vector<Case> cases = {
        // 520 kB that would expand past the 512 MiB bound.
        {"gzip bomb", gzipBomb(UpdatePackage::largestExpansion + 1024 * 1024), UpdatePackageError::extractionFailed},
        {"declared size beyond the bound", withEntries([](TarBuilder &t) {
             // One byte of data under a header that declares more than the bound.
             t.entry(QStringLiteral("Brindle/huge"), '0', "x", UpdatePackage::largestExpansion + 1);
         }),
         UpdatePackageError::extractionFailed},
        {"declared size beyond the data",
         withEntries([](TarBuilder &t) { t.entry(QStringLiteral("Brindle/short"), '0', "x", 4096); }),
         UpdatePackageError::extractionFailed},
        {"GNU long name", withEntries([&](TarBuilder &t) { t.file(longFolder + QStringLiteral("/file"), "long"); }),
         std::nullopt},
        {"GNU long name that leaves the folder", withEntries([](TarBuilder &t) {
             // 8 + 100 bytes pass the name field. The 100-byte header name alone stays inside
             // Brindle, and only the full name from the 'L' entry climbs out.
             t.file(QStringLiteral("Brindle/") + QString(100, u'b') + QStringLiteral("/../../../evil"), "x");
         }),
         UpdatePackageError::unsafeArchive},
        {"GNU long name beyond 4096 bytes", withEntries([](TarBuilder &t) {
             // A 5000-byte long-name entry, over 4096, placed before an ordinary file it would
             // rename.
             t.entry(QStringLiteral("././@LongLink"), 'L', QByteArray(5000, 'c'));
             t.file(QStringLiteral("Brindle/after"), "x");
         }),
         UpdatePackageError::extractionFailed},
        {"GNU long link name", withEntries([](TarBuilder &t) {
             // A long link name is refused even though a plain file follows it.
             t.entry(QStringLiteral("././@LongLink"), 'K', QByteArray("/etc/passwd"));
             t.file(QStringLiteral("Brindle/after"), "x");
         }),
         UpdatePackageError::unsafeArchive},
        {"pax header", withEntries([](TarBuilder &t) {
             // A pax record that sets path for the next entry to a place outside the folder is
             // refused. The global header case below is refused the same way.
             t.entry(QStringLiteral("Brindle/PaxHeaders/x"), 'x', "30 path=../../../../etc/evil\n");
             t.file(QStringLiteral("Brindle/after"), "x");
         }),
         UpdatePackageError::unsafeArchive},
        {"pax global header", withEntries([](TarBuilder &t) {
             t.entry(QStringLiteral("pax_global_header"), 'g', "24 path=/etc/evil-too\n");
         }),
         UpdatePackageError::unsafeArchive},
        // The good package has five entries; the same folder repeated keeps unpacking cheap.
        {"entries up to the limit", withEntries([](TarBuilder &t) {
             // Counting from 5 to mostEntries − 1 adds mostEntries − 5 folders, which reaches the
             // limit exactly; <= below adds one more. A repeated folder is accepted, where a
             // repeated file is refused.
             for (int i = 5; i < UpdatePackage::mostEntries; ++i)
                 t.directory(QStringLiteral("Brindle/d/"));
         }),
         std::nullopt},
        {"one entry beyond the limit", withEntries([](TarBuilder &t) {
             for (int i = 5; i <= UpdatePackage::mostEntries; ++i)
                 t.directory(QStringLiteral("Brindle/d/"));
         }),
         UpdatePackageError::unsafeArchive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.filePath(QStringLiteral("work"))).removeRecursively();
        const UpdatePackageInputs inputs = inputsFor(c.archive);
        const auto result = UpdatePackage::prepare(inputs);
        if (!c.error) {
            ASSERT_TRUE(result.isSuccess()) << static_cast<int>(result.error());
            // The long name arrives whole.
            const bool longName = std::string(c.what) == "GNU long name";
            EXPECT_EQ(QFileInfo::exists(inputs.workingDirectory + QStringLiteral("/expanded/") + longFolder +
                                        QStringLiteral("/file")),
                      longName);
            continue;
        }
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error(), *c.error);
        // Every entry is judged before any is written.
        EXPECT_FALSE(QFileInfo::exists(inputs.workingDirectory + QStringLiteral("/expanded")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil"))));
    }
}

TEST_F(UpdatePackageTest, TheAnnouncedFileAndTheTrustedKeyAreRequired) {
    const QByteArray archive = goodPackage(QStringLiteral("1.2.3"), machine).gzipped();
    TestSigningKey stranger;
    struct Case {
        const char *what;
        std::function<void(UpdatePackageInputs &)> change;
        UpdatePackageError error;
    };
    // Size mismatches are refused in both directions, even when the digest matches, and a missing
    // digest is refused outright. Any signature not exactly right for these bytes and this key
    // fails, including one with an extra byte and an empty key.
    const std::vector<Case> cases = {
        {"no digest", [](UpdatePackageInputs &in) { in.asset.digest.reset(); }, UpdatePackageError::invalidAsset},
        {"size off by one", [](UpdatePackageInputs &in) { in.asset.size += 1; }, UpdatePackageError::sizeMismatch},
        {"size wrong but digest right", [](UpdatePackageInputs &in) { in.asset.size -= 1; },
         UpdatePackageError::sizeMismatch},
        {"bad digest", [](UpdatePackageInputs &in) { in.asset.digest = QStringLiteral("sha256:") + QString(64, u'0'); },
         UpdatePackageError::digestMismatch},
        {"signed by another key", [&](UpdatePackageInputs &in) { write(in.signaturePath, stranger.sign(archive)); },
         UpdatePackageError::invalidSignature},
        {"signature of other bytes", [&](UpdatePackageInputs &in) { write(in.signaturePath, key.sign(archive + "x")); },
         UpdatePackageError::invalidSignature},
        {"no signature", [](UpdatePackageInputs &in) { QFile::remove(in.signaturePath); },
         UpdatePackageError::invalidSignature},
        {"signature too long", [&](UpdatePackageInputs &in) { write(in.signaturePath, key.sign(archive) + "x"); },
         UpdatePackageError::invalidSignature},
        {"build without a key", [](UpdatePackageInputs &in) { in.publicKey.clear(); },
         UpdatePackageError::invalidSignature},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.filePath(QStringLiteral("work"))).removeRecursively();
        // Each case starts from true inputs and changes one thing. Signature edits overwrite the
        // file inputsFor wrote.
        UpdatePackageInputs inputs = inputsFor(archive);
        c.change(inputs);
        const auto result = UpdatePackage::prepare(inputs);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error(), c.error);
        // Refused before anything was unpacked.
        EXPECT_FALSE(QFileInfo::exists(inputs.workingDirectory + QStringLiteral("/expanded")));
    }
}

// The README's release steps, run with the real openssl tool: its signature and the key taken
// from its output must be what the check accepts.
TEST(SignatureCheckTest, AcceptsWhatTheOpensslToolSigns) {
    // Skipped rather than failed where the tool is absent.
    if (!QFileInfo(QStringLiteral("/usr/bin/openssl")).isExecutable()) GTEST_SKIP() << "no openssl tool";
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("release.key"));
    const QString file = dir.filePath(QStringLiteral("Brindle.tar.gz"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(goodPackage(QStringLiteral("1.2.3"), machine).gzipped());
    }
    auto run = [](const QStringList &arguments) {
        QProcess openssl;
        openssl.start(QStringLiteral("/usr/bin/openssl"), arguments);
        // Each command gets up to 60 seconds. A timeout or a nonzero exit fails the test and shows
        // the tool's error text.
        EXPECT_TRUE(openssl.waitForFinished(60000));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return openssl.readAllStandardOutput();
    };
    run({"genpkey", "-algorithm", "ed25519", "-out", key});
    // -rawin hands pkeyutl the whole file, because Ed25519 signs the message itself rather than a
    // digest.
    run({"pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", file, "-out", file + ".sig"});
    const QByteArray publicDer = run({"pkey", "-in", key, "-pubout", "-outform", "DER"});
    // The DER public key ends with the 32 raw key bytes, which are passed on as hex.
    const auto publicKey = SignatureCheck::publicKeyFromHex(QString::fromLatin1(publicDer.right(32).toHex()));
    ASSERT_TRUE(publicKey);
    QFile signature(file + ".sig");
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    const QByteArray signatureBytes = signature.readAll();
    // The tool's signature must pass for its own key and fail for a freshly made one.
    EXPECT_TRUE(SignatureCheck::verifyFile(file, signatureBytes, *publicKey));
    TestSigningKey other;
    EXPECT_FALSE(SignatureCheck::verifyFile(file, signatureBytes, other.publicKey()));
}
