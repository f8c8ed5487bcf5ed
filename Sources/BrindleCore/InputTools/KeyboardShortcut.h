#pragma once

#include <QString>
#include <cstdint>

// The short texts that the settings pages and rule tables show for a key with modifier flags
// ("⌃⌘C", "Fn / 🌐", "Mission Control"). Key codes and flag bits are the macOS virtual key codes
// and Quartz flag bits that every stored rule uses; the input backend translates at its edge.
namespace KeyboardShortcut {

inline constexpr std::uint64_t controlFlag = 0x40000;
inline constexpr std::uint64_t optionFlag = 0x80000;
inline constexpr std::uint64_t shiftFlag = 0x20000;
inline constexpr std::uint64_t commandFlag = 0x100000;
inline constexpr std::uint64_t chordMask = controlFlag | optionFlag | shiftFlag | commandFlag;

// A system action's English name for its pseudo key code with flags 0; otherwise the modifier
// symbols in the order ⌃⌥⇧⌘ followed by the key's name, or "Key " and the decimal code.
QString displayString(std::uint16_t keyCode, std::uint64_t flags);
// The name of the key alone, without modifiers.
QString keyName(std::uint16_t keyCode);
// A chord that must carry a modifier: true when the flags hold Shift, Control, Option or Command.
bool isValid(std::uint16_t keyCode, std::uint64_t flags);
std::uint16_t missionControlKeyCode();
bool isMissionControl(std::uint16_t keyCode, std::uint64_t flags);

} // namespace KeyboardShortcut
