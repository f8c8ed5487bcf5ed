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

    // {"isArmed":…,"lastObservedCycleStart":…}: the date as seconds since 2001-01-01 00:00:00 UTC,
    // the member left out when there is no date.
    QByteArray encode() const;
    // Strict: `isArmed` must be a boolean; a missing or null date reads as none, any other
    // non-number makes the whole value unreadable (none), which callers treat as no state.
    static std::optional<QuotaResetNotificationState> decode(const QByteArray &data);

    bool operator==(const QuotaResetNotificationState &) const = default;
};
