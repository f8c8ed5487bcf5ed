#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <optional>

// What the reset detector remembers of one provider between readings; stored per provider.
struct QuotaResetNotificationState {
    // The latest cycle start seen so far.
    std::optional<Date> lastObservedCycleStart;
    // Quota below 100 % has been seen in the cycle being watched, so its reset is worth announcing.
    bool isArmed = false;
    // The length in seconds of the window whose cycle start is kept: a provider's main window is
    // whichever is more used, and only cycles of the same window can be compared. None in states
    // stored before the length was kept.
    std::optional<double> lastObservedWindowLength;

    // {"isArmed":…,"lastObservedCycleStart":…,"lastObservedWindowLength":…}: the date as seconds
    // since 2001-01-01 00:00:00 UTC; a member is left out when it has no value.
    QByteArray encode() const;
    // Strict: `isArmed` must be a boolean; a missing or null date or length reads as none, any other
    // non-number (or a length that is not positive) makes the whole value unreadable (none), which
    // callers treat as no state.
    static std::optional<QuotaResetNotificationState> decode(const QByteArray &data);

    bool operator==(const QuotaResetNotificationState &) const = default;
};
