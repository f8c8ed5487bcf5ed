#pragma once

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Text/AppText.h"

#include <QString>
#include <QTimeZone>
#include <optional>

// The texts of the quota rows at one moment, in one language and time zone. Pure.
struct QuotaRowTexts {
    AppText text;
    Date now;
    QTimeZone timeZone;
    // Whether none of the provider's windows has a known reset time; the section then says so
    // once instead of on every row.
    bool allResetsUnknown = false;

    static bool allUnknown(const StatusPanelQuotaData &data);

    QString percent(const StatusPanelQuotaWindow &window) const;
    QString windowLabel(const StatusPanelQuotaWindow &window) const;
    // None: the row has no reset line.
    std::optional<QString> missingResetLabel(const StatusPanelQuotaWindow &window) const;
    std::optional<QString> primaryResetLabel(const StatusPanelQuotaWindow &window) const;
    // A weekly window names the weekday and time of its reset; others count down.
    std::optional<QString> secondaryResetLabel(const StatusPanelQuotaWindow &window) const;
};
