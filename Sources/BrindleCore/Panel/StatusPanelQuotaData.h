#pragma once

#include "BrindleCore/Panel/StatusPanelQuotaWindow.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QList>
#include <QString>
#include <optional>

// One provider's quota as the panels show it at a moment: the shorter window first. Built afresh
// on every redraw from the model's reading and clock, so a reset that passes while a panel is
// open shows as a full window at the next tick.
struct StatusPanelQuotaData {
    std::optional<QString> planName;
    std::optional<QString> planBadgeName;
    std::optional<Date> observedAt; // none only without a reading
    std::optional<StatusPanelQuotaWindow> primaryWindow;
    std::optional<StatusPanelQuotaWindow> secondaryWindow; // set only with a primary window
    // The reading's own window (the one it leads with) came second once the shorter went first.
    bool leadIsSecondary = false;

    static StatusPanelQuotaData make(const std::optional<QuotaSnapshot> &snapshot, Date now);

    // The window the reading leads with, the one the tray icon shows: the island's collapsed band
    // and the outer ring of its card show it too, so no two places disagree about the headline.
    std::optional<StatusPanelQuotaWindow> leadWindow() const;
    // The outer ring is the lead window; the inner one the other window, only when there are two.
    std::optional<StatusPanelQuotaWindow> outerRingWindow() const { return leadWindow(); }
    std::optional<StatusPanelQuotaWindow> innerRingWindow() const;
    // The windows there are, primary first.
    QList<StatusPanelQuotaWindow> windows() const;

    bool operator==(const StatusPanelQuotaData &) const = default;
};
