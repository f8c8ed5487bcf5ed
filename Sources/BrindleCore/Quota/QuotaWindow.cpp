/*
 * Turns a window's used percent into whole percent remaining.
 */
#include "BrindleCore/Quota/QuotaWindow.h"

#include <algorithm>
#include <cmath>

int remainingPercentFromUsed(double usedPercent) {
    // For example, used 12.5 gives 87.5, rounded to 88; used 120 gives -20, clamped to 0; used -5
    // gives 105, clamped to 100.
    const double remaining = std::round(100.0 - usedPercent); // std::round rounds halves away from zero
    return static_cast<int>(std::clamp(remaining, 0.0, 100.0));
}

int QuotaWindow::remainingPercentAt(Date t) const {
    if (resetsAt && *resetsAt <= t) return 100;
    return remainingPercentFromUsed(usedPercent);
}
