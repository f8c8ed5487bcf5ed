#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// Converting a double that is NaN, infinite or outside the target's range to an integer is
// undefined behaviour; numbers from files and peers go through this instead of a cast.
// Truncates toward zero; none when the whole part does not fit `Integer`.
template <std::integral Integer> inline std::optional<Integer> checkedInteger(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // Both bounds are powers of two (or zero), so they are exact as doubles.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double beyondHighest = (static_cast<double>(std::numeric_limits<Integer>::max() / 2) + 1.0) * 2.0;
    if (whole < lowest || whole >= beyondHighest) return std::nullopt;
    return static_cast<Integer>(whole);
}
