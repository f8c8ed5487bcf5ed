/*
 * Builds one provider's reset lines from its windows in their given order.
 */
#include "BrindleCore/Panel/StatusPanelResetSummary.h"

#include <algorithm>

StatusPanelResetSummary StatusPanelResetSummary::make(const QList<StatusPanelQuotaWindow> &windows) {
    QList<Line> lines;
    for (const StatusPanelQuotaWindow &window : windows) {
        const StatusPanelQuotaWindowKind kind = StatusPanelQuotaWindowKinds::fromWindowDuration(window.windowDuration);
        if (window.resetsAt)
            lines << Line{kind, window.resetsAt};
        else if (window.remainingPercent <= 99) // a full window has nothing to wait for
            lines << Line{kind, std::nullopt};
    }
    // Example: windows at 40 and 70 percent, both without resets, give allUnknown and no lines. No
    // windows give neither.
    const bool allUnknown =
        !lines.isEmpty() && std::all_of(lines.cbegin(), lines.cend(), [](const Line &line) { return !line.resetsAt; });
    if (allUnknown) return {true, {}};
    return {false, lines};
}
