#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/SessionLog/QuotaResetDetection.h"

// Tells from successive readings of one provider that its main window has been reset: the cycle
// start moved forward by more than a minute after the old cycle had been seen used. Pure; reads
// no clock, only the snapshot's own dates.
namespace QuotaResetDetector {
// Forward moves up to this many seconds are jitter of the reported reset time, not a new cycle.
inline constexpr double sameCycleMargin = 60;
// A stored cycle start further than this ahead of the moment of the reading was written by a clock
// that was wrong at the time; it is forgotten so that it cannot hold back every later announcement.
// (Measured against the reading's moment, not its cycle start: when the main window changes from
// the five-hour to the weekly one, the reading's cycle start lies days behind the stored one, and
// forgetting it then would move the stored start backwards and announce a reset that never was.)
inline constexpr double futureCycleStartAllowance = 24 * 60 * 60;

// `stored`: the provider's state, or none when nothing (readable) is stored yet.
QuotaResetDetection evaluate(const QuotaSnapshot &snapshot, const std::optional<QuotaResetNotificationState> &stored);
} // namespace QuotaResetDetector
