#pragma once

#include <cmath>

// A pointer position in global display points, y growing downward.
struct MouseGesturePoint {
    double x = 0;
    double y = 0;

    double distance(const MouseGesturePoint &other) const { return std::hypot(other.x - x, other.y - y); }
    bool operator==(const MouseGesturePoint &) const = default;
};
