#pragma once

#include "BrindleCore/Foundation/Date.h"

#include <QtGlobal>
#include <optional>

// One quota window as the panels show it at one moment.
struct StatusPanelQuotaWindow {
    qint64 remainingPercent = 0;
    // Only while the reset still lies ahead of the moment the window was built for.
    std::optional<Date> resetsAt;
    std::optional<double> windowDuration; // seconds

    bool operator==(const StatusPanelQuotaWindow &) const = default;
};
