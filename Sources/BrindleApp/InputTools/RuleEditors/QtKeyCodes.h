#pragma once

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <qnamespace.h>

class QKeyEvent;

// What a Qt key event says in the terms the stored shortcuts use.
namespace QtKeyCodes {

// The four chord modifiers as the stored rules write them; Command is the Super (Meta) key.
std::uint64_t chordFlags(Qt::KeyboardModifiers modifiers);
// The stored key code of the key, from its native scan code (X11 and Wayland both report the
// kernel's code plus 8), so left and right modifiers stay apart; none for a key without one.
std::optional<std::uint16_t> macKeyCode(const QKeyEvent &event);

} // namespace QtKeyCodes
