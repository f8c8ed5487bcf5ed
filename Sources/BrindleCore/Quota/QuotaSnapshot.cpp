/*
 * Time-dependent readings of a snapshot; each takes the moment from its caller.
 */
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <cmath>

int QuotaSnapshot::remainingPercentAt(Date t) const {
    // A reset exactly at t counts as having happened. resetDate's strict ">" agrees, so at that
    // instant it returns none.
    if (resetsAt && *resetsAt <= t) return 100;
    return remainingPercent;
}

std::optional<Date> QuotaSnapshot::resetDate(Date t) const {
    if (resetsAt && *resetsAt > t) return resetsAt;
    return std::nullopt;
}

std::optional<Date> QuotaSnapshot::windowStartedAt() const {
    if (!resetsAt || !windowDuration || !std::isfinite(*windowDuration) || *windowDuration <= 0) return std::nullopt;
    // For example, a reset at 18:00 with a duration of 18000 s gives a start of 13:00.
    return resetsAt->addingSeconds(-*windowDuration);
}
