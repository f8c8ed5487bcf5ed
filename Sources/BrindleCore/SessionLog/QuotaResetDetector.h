#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/SessionLog/QuotaResetDetection.h"

// Tells from successive readings of one provider that its main window has been reset: the cycle
// start moved forward by more than a minute after the old cycle had been seen used. Pure; reads
// no clock, only the snapshot's own dates.
//
// The main window is whichever of the provider's windows is more used, so it changes from the
// five-hour window to the weekly one and back without any reset. Only cycles of one window are
// compared, told apart by their length: when the main window changes, the state is re-based on the
// new one without an announcement. A window's reset is what usually ends its turn as the main one,
// so at such a change the reading's other window is first compared with the watched cycle.
namespace QuotaResetDetector {
// Forward moves up to this many seconds are jitter of the reported reset time, not a new cycle.
inline constexpr double sameCycleMargin = 60;
// A stored cycle start further than this ahead of the moment of the reading was written by a clock
// that was wrong at the time; it is forgotten so that it cannot hold back every later announcement.
inline constexpr double futureCycleStartAllowance = 24 * 60 * 60;

// Whether a stored cycle start lies too far ahead of `now` to be trusted.
bool isImplausiblyAhead(Date storedCycleStart, Date now);

// `stored`: the provider's state, or none when nothing (readable) is stored yet.
QuotaResetDetection evaluate(const QuotaSnapshot &snapshot, const std::optional<QuotaResetNotificationState> &stored);
} // namespace QuotaResetDetector
