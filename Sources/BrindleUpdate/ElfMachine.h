#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ElfMachine {
// The machine field of an ELF file's header; none when the file is not ELF or cannot be read.
std::optional<std::uint16_t> ofFile(const QString &path);
// The machine of the running program.
std::optional<std::uint16_t> ofThisProgram();
} // namespace ElfMachine
