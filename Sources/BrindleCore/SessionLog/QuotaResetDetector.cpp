#include "BrindleCore/SessionLog/QuotaResetDetector.h"

namespace QuotaResetDetector {

QuotaResetDetection evaluate(const QuotaSnapshot &snapshot, const std::optional<QuotaResetNotificationState> &stored) {
    const std::optional<Date> cycleStart = snapshot.windowStartedAt();
    const bool used = snapshot.remainingPercent < 100;
    if (!stored) return {{cycleStart, used}, std::nullopt};

    std::optional<Date> last = stored->lastObservedCycleStart;
    if (last && last->secondsSince(snapshot.observedAt) > futureCycleStartAllowance) last.reset();

    // The stored cycle start never moves backwards.
    std::optional<Date> newest = last ? last : cycleStart;
    if (last && cycleStart) newest = std::max(*last, *cycleStart);

    if (!last || !cycleStart) return {{newest, stored->isArmed || used}, std::nullopt};
    if (!stored->isArmed) return {{newest, used}, std::nullopt};
    if (cycleStart->secondsSince(*last) > sameCycleMargin) return {{newest, false}, cycleStart};
    return {{newest, true}, std::nullopt};
}

} // namespace QuotaResetDetector
