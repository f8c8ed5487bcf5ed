#pragma once

#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"

// The reset detector's answer for one reading.
struct QuotaResetDetection {
    // Always stored in place of the old state.
    QuotaResetNotificationState state;
    // When present, a reset is to be announced: the new cycle's start.
    std::optional<Date> cycleStartToNotify;

    bool operator==(const QuotaResetDetection &) const = default;
};
