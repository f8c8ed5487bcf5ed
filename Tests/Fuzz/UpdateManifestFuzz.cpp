// The unpacked package's own checks, which the privileged installer repeats over its copy: the
// manifest and the ELF machine of the program. The input is the manifest, then after a separator
// the program's bytes. A package passes only with this program's identifier, the release's
// version and a program built for the expected machine.
#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/UpdatePackage.h"
#include "FuzzSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> parts = Fuzz::parts(data, size, 2);
    const QString root = Fuzz::freshScratchFolder() + QStringLiteral("/Brindle");
    Fuzz::writeFile(root + QStringLiteral("/manifest.json"), parts.first());
    const QString program = root + QStringLiteral("/bin/BrindleApp");
    const QByteArray programBytes = parts.value(1);
    Fuzz::writeFile(program, programBytes);
    Fuzz::require(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                  "cannot make the staged program executable");

    // The machine as the header says it, read here without the reader under test.
    std::optional<std::uint16_t> machine;
    if (programBytes.size() >= 20 && programBytes.startsWith("\x7f"
                                                             "ELF")) {
        const auto low = static_cast<unsigned char>(programBytes[18]);
        const auto high = static_cast<unsigned char>(programBytes[19]);
        if (programBytes[5] == 1) machine = static_cast<std::uint16_t>(low | (high << 8));
        if (programBytes[5] == 2) machine = static_cast<std::uint16_t>(high | (low << 8));
    }
    Fuzz::require(ElfMachine::ofFile(program) == machine, "an ELF machine other than the header's");

    const SemanticVersion version{1, 2, 3};
    const std::uint16_t x86_64 = 62;
    const auto refusal = UpdatePackage::checkUnpacked(root, version, x86_64);
    const QJsonObject manifest = QJsonDocument::fromJson(parts.first()).object();
    const bool manifestFits =
        manifest.value(QStringLiteral("identifier")) == QStringLiteral("local.tessmark.brindle") &&
        manifest.value(QStringLiteral("version")) == QStringLiteral("1.2.3");
    if (!refusal) {
        Fuzz::require(manifestFits, "a package passed with a manifest of another program or version");
        Fuzz::require(machine == x86_64, "a package passed with a program for another machine");
    } else if (*refusal == UpdatePackageError::invalidArchitecture) {
        Fuzz::require(manifestFits && machine && *machine != x86_64, "a machine refusal of the right machine");
    } else {
        Fuzz::require(*refusal == UpdatePackageError::invalidPackage, "a package refused for an unrelated reason");
        Fuzz::require(!manifestFits || !machine, "a fitting package refused as invalid");
    }
    return 0;
}
