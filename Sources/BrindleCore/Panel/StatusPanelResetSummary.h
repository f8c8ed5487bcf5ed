#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindow.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"

#include <QList>
#include <optional>

// The reset lines of one provider: one per window that has a reset date or is not full, or the
// mark that there are windows to report and none of them has a known reset time.
struct StatusPanelResetSummary {
    struct Line {
        StatusPanelQuotaWindowKind kind = StatusPanelQuotaWindowKind::generic;
        std::optional<Date> resetsAt; // none: the reset time is unknown
        bool operator==(const Line &) const = default;
    };

    bool allUnknown = false;
    QList<Line> lines; // empty when allUnknown

    static StatusPanelResetSummary make(const QList<StatusPanelQuotaWindow> &windows);

    bool operator==(const StatusPanelResetSummary &) const = default;
};
