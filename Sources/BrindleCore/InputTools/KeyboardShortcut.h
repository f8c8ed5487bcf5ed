#pragma once

#include <QString>
#include <cstdint>

// The short texts that the settings pages, rule tables, picker and guide show for a key with
// modifier flags, written the way Linux desktops write them ("Ctrl+Super+C", "Fn", "Overview").
// Key codes and flag bits are the virtual key codes and flag bits that every stored rule uses
// (Command is Super, Option is Alt); the input backend translates them at its edge.
namespace KeyboardShortcut {

inline constexpr std::uint64_t controlFlag = 0x40000;
inline constexpr std::uint64_t optionFlag = 0x80000;
inline constexpr std::uint64_t shiftFlag = 0x20000;
inline constexpr std::uint64_t commandFlag = 0x100000;
inline constexpr std::uint64_t chordMask = controlFlag | optionFlag | shiftFlag | commandFlag;

// A system action's English name for its pseudo key code with flags 0; otherwise the modifier
// names in the order Ctrl, Alt, Shift, Super, each followed by "+", then the key's name, or "Key "
// and the decimal code.
QString displayString(std::uint16_t keyCode, std::uint64_t flags);
// The name of the key alone, without modifiers.
QString keyName(std::uint16_t keyCode);
// "Ctrl", "Alt", "Shift" or "Super" for one of the four chord bits; empty for any other value.
QString modifierName(std::uint64_t flag);
// A key that does its job without a modifier (Delete, Esc, the arrows, F1 to F12...): a gesture
// may send it alone. Letters, digits, punctuation, Fn and the modifier keys are not.
bool actsAlone(std::uint16_t keyCode);
// A chord that must carry a modifier: true when the flags hold Shift, Control, Option or Command.
bool isValid(std::uint16_t keyCode, std::uint64_t flags);
std::uint16_t missionControlKeyCode();
bool isMissionControl(std::uint16_t keyCode, std::uint64_t flags);

} // namespace KeyboardShortcut
