/*
 * Turns a quota snapshot into what the panels draw at one moment, puts two windows in order of
 * length, and derives the rings and the list from that order. A missing snapshot gives empty data.
 */
#include "BrindleCore/Panel/StatusPanelQuotaData.h"

#include <utility>

StatusPanelQuotaData StatusPanelQuotaData::make(const std::optional<QuotaSnapshot> &snapshot, Date now) {
    if (!snapshot) return {};
    // The first window's reset comes from the snapshot's own `resetDate(now)`. The second window
    // keeps its reset only when it lies strictly after `now`.
    StatusPanelQuotaWindow first{snapshot->remainingPercentAt(now), snapshot->resetDate(now), snapshot->windowDuration};
    std::optional<StatusPanelQuotaWindow> second;
    if (const std::optional<QuotaWindow> &window = snapshot->secondaryWindow) {
        std::optional<Date> resetsAt;
        if (window->resetsAt && *window->resetsAt > now) resetsAt = window->resetsAt;
        second = StatusPanelQuotaWindow{window->remainingPercentAt(now), resetsAt, window->windowDuration};
    }
    // Only two known lengths can reorder; otherwise the reading's own order stands.
    if (second && first.windowDuration && second->windowDuration && *first.windowDuration > *second->windowDuration)
        std::swap(first, *second);
    return {snapshot->planName, snapshot->planBadgeName, snapshot->observedAt, first, second};
}

std::optional<StatusPanelQuotaWindow> StatusPanelQuotaData::outerRingWindow() const {
    // With one window it is the outer ring and the inner ring is empty.
    return secondaryWindow ? secondaryWindow : primaryWindow;
}

std::optional<StatusPanelQuotaWindow> StatusPanelQuotaData::innerRingWindow() const {
    return secondaryWindow ? primaryWindow : std::nullopt;
}

QList<StatusPanelQuotaWindow> StatusPanelQuotaData::windows() const {
    QList<StatusPanelQuotaWindow> result;
    if (primaryWindow) result << *primaryWindow;
    if (secondaryWindow) result << *secondaryWindow;
    return result;
}
