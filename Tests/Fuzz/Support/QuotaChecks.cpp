/*
 * Holds a parsed quota snapshot to range rules. Its percentages must stay within 0 to 100, its
 * dates must be finite and within fixed bounds, and its window lengths must be finite, for the
 * main window and any secondary one. The derived values are computed at the shared Fuzz::now
 * moment. The reset detector then runs three ways: with no state, with the state its first run
 * left, and with a hand-built armed state. That first state must come back through encode and
 * decode.
 */
#include "QuotaChecks.h"

#include "BrindleCore/SessionLog/QuotaResetDetector.h"
#include "FuzzSupport.h"

#include <cmath>

namespace {
// A date passes only when finite and between a fixed lower bound and Date::latestEpochSeconds,
// both inclusive; NaN fails the isfinite test first.
bool isCheckedDate(Date date) {
    return std::isfinite(date.secondsSince1970) && date.secondsSince1970 <= Date::latestEpochSeconds &&
           date.secondsSince1970 >= -62135596800.0;
}

// An absent date is accepted; only a present one is checked.
void checkDate(const std::optional<Date> &date, const char *what) {
    if (date) Fuzz::require(isCheckedDate(*date), what);
}

void checkWindowDuration(const std::optional<double> &seconds) {
    if (seconds) Fuzz::require(std::isfinite(*seconds), "a window length that is not finite");
}
} // namespace

namespace Fuzz {

void checkSnapshot(const QuotaSnapshot &snapshot) {
    require(snapshot.remainingPercent >= 0 && snapshot.remainingPercent <= 100, "a percentage outside 0...100");
    checkDate(snapshot.observedAt, "an observation date out of range");
    checkDate(snapshot.resetsAt, "a reset date out of range");
    checkWindowDuration(snapshot.windowDuration);
    if (snapshot.secondaryWindow) {
        require(std::isfinite(snapshot.secondaryWindow->usedPercent), "a used percentage that is not finite");
        checkDate(snapshot.secondaryWindow->resetsAt, "a second window's reset date out of range");
        checkWindowDuration(snapshot.secondaryWindow->windowDuration);
        // The secondary window's percentage is read at the same moment as the main one's, after
        // its own fields passed.
        const int left = snapshot.secondaryWindow->remainingPercentAt(now);
        require(left >= 0 && left <= 100, "a second window's percentage outside 0...100");
    }

    const int left = snapshot.remainingPercentAt(now);
    require(left >= 0 && left <= 100, "a percentage at a moment outside 0...100");
    (void)snapshot.resetDate(now);
    (void)snapshot.windowStartedAt();

    // The reading as the first one, then against a state that an earlier reading left.
    const QuotaResetDetection first = QuotaResetDetector::evaluate(snapshot, std::nullopt);
    (void)QuotaResetDetector::evaluate(snapshot, first.state);
    const QuotaResetNotificationState armed{Date::fromSecondsSince1970(0), true, std::nullopt};
    (void)QuotaResetDetector::evaluate(snapshot, armed);
    // Only isArmed and lastObservedCycleStart are compared after the round trip, and a decode that
    // yields nothing fails too.
    const auto stored = QuotaResetNotificationState::decode(first.state.encode());
    require(stored && stored->isArmed == first.state.isArmed &&
                sameDate(stored->lastObservedCycleStart, first.state.lastObservedCycleStart),
            "a detector state that does not survive its own encoding");
}

} // namespace Fuzz
