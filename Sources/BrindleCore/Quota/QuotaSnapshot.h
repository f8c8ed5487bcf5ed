#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Quota/QuotaWindow.h"

#include <QString>
#include <optional>

// One reading of one provider. The main window is described by the first four fields;
// a second window, if reported, is kept whole.
struct QuotaSnapshot {
    int remainingPercent = 0; // 0...100
    Date observedAt;
    std::optional<Date> resetsAt;
    std::optional<double> windowDuration; // seconds
    std::optional<QString> planName;
    std::optional<QString> planBadgeName;
    std::optional<QuotaWindow> secondaryWindow;

    // 100 once the main window has reset; otherwise the stored value: a reading is never aged.
    // (A field holds the stored value, so the operation is named remainingPercentAt.)
    int remainingPercentAt(Date t) const;
    // The reset time while it is still strictly ahead of `t`.
    std::optional<Date> resetDate(Date t) const;
    // resetsAt − windowDuration when both are present and the duration is finite and positive.
    std::optional<Date> windowStartedAt() const;

    bool operator==(const QuotaSnapshot &) const = default;
};
