/*
 * Reads a file's first 20 bytes, checks the ELF magic, and decodes the two-byte machine field at
 * bytes 18 and 19.
 */
#include "BrindleUpdate/ElfMachine.h"

#include <QFile>
#include <cstring>

namespace ElfMachine {

std::optional<std::uint16_t> ofFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray header = file.read(20);
    if (header.size() < 20 || std::memcmp(header.constData(),
                                          "\x7f"
                                          "ELF",
                                          4) != 0)
        return std::nullopt;
    const auto low = static_cast<unsigned char>(header[18]);
    const auto high = static_cast<unsigned char>(header[19]);
    // Byte 5 gives the header's byte order: with 1 (little-endian) byte 18 is the low byte, and
    // with 2 (big-endian) it is the high one.
    switch (header[5]) { // EI_DATA
    case 1:
        return static_cast<std::uint16_t>(low | (high << 8));
    case 2:
        return static_cast<std::uint16_t>(high | (low << 8));
    default:
        return std::nullopt;
    }
}

std::optional<std::uint16_t> ofThisProgram() { return ofFile(QStringLiteral("/proc/self/exe")); }

} // namespace ElfMachine
