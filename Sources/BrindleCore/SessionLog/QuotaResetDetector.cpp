#include "BrindleCore/SessionLog/QuotaResetDetector.h"

#include <cmath>

namespace QuotaResetDetector {

namespace {
// One window of a reading as the detector sees it.
struct Cycle {
    std::optional<Date> start;    // none without a reset time or a usable length
    std::optional<double> length; // present exactly when `start` is
    bool used = false;
};

std::optional<Date> startOf(std::optional<Date> resetsAt, std::optional<double> length) {
    if (!resetsAt || !length || !std::isfinite(*length) || *length <= 0) return std::nullopt;
    return resetsAt->addingSeconds(-*length);
}

Cycle mainCycle(const QuotaSnapshot &snapshot) {
    const std::optional<Date> start = snapshot.windowStartedAt();
    return {start, start ? snapshot.windowDuration : std::nullopt, snapshot.remainingPercent < 100};
}

std::optional<Cycle> otherCycle(const QuotaSnapshot &snapshot) {
    if (!snapshot.secondaryWindow) return std::nullopt;
    const QuotaWindow &window = *snapshot.secondaryWindow;
    const std::optional<Date> start = startOf(window.resetsAt, window.windowDuration);
    if (!start) return std::nullopt;
    return Cycle{start, window.windowDuration, remainingPercentFromUsed(window.usedPercent) < 100};
}

// The comparison of one window's cycle with the stored one of the same window.
QuotaResetDetection compare(const QuotaResetNotificationState &stored, std::optional<Date> last, const Cycle &cycle) {
    // The stored cycle start never moves backwards within one window.
    std::optional<Date> newest = last ? last : cycle.start;
    if (last && cycle.start) newest = std::max(*last, *cycle.start);
    const std::optional<double> length = cycle.start ? cycle.length : stored.lastObservedWindowLength;

    if (!last || !cycle.start) return {{newest, stored.isArmed || cycle.used, length}, std::nullopt};
    if (!stored.isArmed) return {{newest, cycle.used, length}, std::nullopt};
    if (cycle.start->secondsSince(*last) > sameCycleMargin) return {{newest, false, length}, cycle.start};
    return {{newest, true, length}, std::nullopt};
}
} // namespace

bool isImplausiblyAhead(Date storedCycleStart, Date now) {
    return storedCycleStart.secondsSince(now) > futureCycleStartAllowance;
}

QuotaResetDetection evaluate(const QuotaSnapshot &snapshot, const std::optional<QuotaResetNotificationState> &stored) {
    const Cycle main = mainCycle(snapshot);
    if (!stored) return {{main.start, main.used, main.length}, std::nullopt};

    std::optional<Date> last = stored->lastObservedCycleStart;
    if (last && isImplausiblyAhead(*last, snapshot.observedAt)) last.reset();

    // States stored before the length was kept, and readings without a cycle start, are taken to
    // be of the watched window.
    const std::optional<double> watched = stored->lastObservedWindowLength;
    if (!watched || !main.length || *main.length == *watched) return compare(*stored, last, main);

    // The main window changed. When the other window of this reading is the watched one, its own
    // cycle decides whether it was reset; then the new main window is watched from here on.
    std::optional<Date> toNotify;
    if (const auto other = otherCycle(snapshot); other && *other->length == *watched)
        toNotify = compare(*stored, last, *other).cycleStartToNotify;
    return {{main.start, main.used, main.length}, toNotify};
}

} // namespace QuotaResetDetector
