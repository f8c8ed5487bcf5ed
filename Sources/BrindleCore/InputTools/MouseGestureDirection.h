#pragma once

#include <QString>
#include <array>
#include <optional>

// The eight directions of a gesture stroke, stored by their raw values "U" ... "DR".
enum class MouseGestureDirection { up, down, left, right, upLeft, upRight, downLeft, downRight };

namespace MouseGestureDirections {

inline constexpr std::array<MouseGestureDirection, 8> allCases = {
    MouseGestureDirection::up,       MouseGestureDirection::down,     MouseGestureDirection::left,
    MouseGestureDirection::right,    MouseGestureDirection::upLeft,   MouseGestureDirection::upRight,
    MouseGestureDirection::downLeft, MouseGestureDirection::downRight};

QString toRawValue(MouseGestureDirection direction);
std::optional<MouseGestureDirection> fromRawValue(const QString &raw); // the eight raw values exactly
// The arrow with the emoji presentation selector, as the rule tables show it.
QString symbol(MouseGestureDirection direction);
bool isDiagonal(MouseGestureDirection direction);
// The direction of a displacement, y growing downward: a diagonal when the slope lies between the
// tangents of 22.5 and 67.5 degrees (both included); a zero displacement reads as down.
MouseGestureDirection direction(double dx, double dy);

} // namespace MouseGestureDirections
