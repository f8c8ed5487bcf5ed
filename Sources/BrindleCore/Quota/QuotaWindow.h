#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <optional>

// One rate-limit window as the provider reported it.
struct QuotaWindow {
    double usedPercent = 0; // finite, not clamped: may lie outside 0...100
    std::optional<Date> resetsAt;
    std::optional<double> windowDuration; // seconds

    // Percent left at `t`: 100 once the window has reset, else derived from usedPercent.
    int remainingPercentAt(Date t) const;

    bool operator==(const QuotaWindow &) const = default;
};

// 100 − used, rounded half away from zero, clamped to 0...100. `usedPercent` must be finite.
int remainingPercentFromUsed(double usedPercent);
