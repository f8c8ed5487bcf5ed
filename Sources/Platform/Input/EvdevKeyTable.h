#pragma once

#include <cstdint>
#include <optional>

// Between the kernel's key codes (linux/input-event-codes.h) and the macOS virtual key codes of
// the ANSI layout that every stored rule uses. The router translates at this edge only.
namespace EvdevKeyTable {

std::optional<std::uint16_t> macKeyCode(std::uint16_t evdevCode);
std::optional<std::uint16_t> evdevCode(std::uint16_t macKeyCode);

} // namespace EvdevKeyTable
