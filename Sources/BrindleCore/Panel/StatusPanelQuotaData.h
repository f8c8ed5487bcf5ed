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

    static StatusPanelQuotaData make(const std::optional<QuotaSnapshot> &snapshot, Date now);

    // The island card's rings: the longer window of two (or the only one) outside, named first; the
    // shorter one inside, only when there are two. Each ring is labelled with its window's kind.
    std::optional<StatusPanelQuotaWindow> outerRingWindow() const;
    std::optional<StatusPanelQuotaWindow> innerRingWindow() const;
    // The windows there are, primary first.
    QList<StatusPanelQuotaWindow> windows() const;

    bool operator==(const StatusPanelQuotaData &) const = default;
};
