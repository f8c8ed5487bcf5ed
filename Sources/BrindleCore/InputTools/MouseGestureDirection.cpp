/*
 * Converts gesture directions to and from their stored short codes and arrow symbols, and sorts a
 * movement vector into one of eight directions. fromRawValue searches allCases through toRawValue,
 * so the two stay consistent as long as each case has a distinct code. In direction(), a negative
 * dy maps to up.
 */
#include "BrindleCore/InputTools/MouseGestureDirection.h"

#include <cmath>

namespace MouseGestureDirections {

QString toRawValue(MouseGestureDirection direction) {
    switch (direction) {
    case MouseGestureDirection::up:
        return QStringLiteral("U");
    case MouseGestureDirection::down:
        return QStringLiteral("D");
    case MouseGestureDirection::left:
        return QStringLiteral("L");
    case MouseGestureDirection::right:
        return QStringLiteral("R");
    case MouseGestureDirection::upLeft:
        return QStringLiteral("UL");
    case MouseGestureDirection::upRight:
        return QStringLiteral("UR");
    case MouseGestureDirection::downLeft:
        return QStringLiteral("DL");
    case MouseGestureDirection::downRight:
        return QStringLiteral("DR");
    }
    return {};
}

// The match is exact and case-sensitive; an unknown or empty string gives nullopt.
std::optional<MouseGestureDirection> fromRawValue(const QString &raw) {
    for (MouseGestureDirection direction : allCases)
        if (toRawValue(direction) == raw) return direction;
    return std::nullopt;
}

QString symbol(MouseGestureDirection direction) {
    switch (direction) {
    case MouseGestureDirection::up:
        return QStringLiteral("\u2B06\uFE0F");
    case MouseGestureDirection::down:
        return QStringLiteral("\u2B07\uFE0F");
    case MouseGestureDirection::left:
        return QStringLiteral("\u2B05\uFE0F");
    case MouseGestureDirection::right:
        return QStringLiteral("\u27A1\uFE0F");
    case MouseGestureDirection::upLeft:
        return QStringLiteral("\u2196\uFE0F");
    case MouseGestureDirection::upRight:
        return QStringLiteral("\u2197\uFE0F");
    case MouseGestureDirection::downLeft:
        return QStringLiteral("\u2199\uFE0F");
    case MouseGestureDirection::downRight:
        return QStringLiteral("\u2198\uFE0F");
    }
    return {};
}

bool isDiagonal(MouseGestureDirection direction) {
    return direction == MouseGestureDirection::upLeft || direction == MouseGestureDirection::upRight ||
           direction == MouseGestureDirection::downLeft || direction == MouseGestureDirection::downRight;
}

// The bounds are tan 22.5° and tan 67.5°, so each of the eight directions covers 45°. Example:
// (10, -10) has ratio 1 and gives upRight; (10, 3) has ratio 0.3 and gives right.
MouseGestureDirection direction(double dx, double dy) {
    // dx of 0 or NaN skips the ratio, avoiding a division by zero, and goes straight to the axis
    // test.
    if (dx != 0 && !std::isnan(dx)) {
        const double ratio = std::abs(dy) / std::abs(dx);
        if (ratio >= 0.414213562 && ratio <= 2.414213562) {
            if (dx < 0) return dy < 0 ? MouseGestureDirection::upLeft : MouseGestureDirection::downLeft;
            return dy < 0 ? MouseGestureDirection::upRight : MouseGestureDirection::downRight;
        }
    }
    // A tie reaches this line only when dx is 0 or NaN, so (0, 0) gives down.
    if (std::abs(dy) < std::abs(dx)) return dx < 0 ? MouseGestureDirection::left : MouseGestureDirection::right;
    return dy < 0 ? MouseGestureDirection::up : MouseGestureDirection::down;
}

} // namespace MouseGestureDirections
