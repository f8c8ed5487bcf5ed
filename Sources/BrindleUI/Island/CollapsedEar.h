#pragma once

#include "BrindleCore/Panel/StatusPanelQuotaWindow.h"
#include "BrindleCore/Quota/QuotaProvider.h"

#include <QString>
#include <optional>

class StatusPanelModel;

// What one ear of the collapsed island shows for a provider: its five-hour window where it has one.
namespace CollapsedEar {
// Width of each ear beside the notch; none when the neck is narrower than the notch.
double earWidth(double neckWidth, double cutoutWidth);
// Room left for the mark and number, 8 points in from the end of the neck.
double contentWidth(double earWidth);
std::optional<StatusPanelQuotaWindow> window(const StatusPanelModel &model, QuotaProvider provider);
// "—" without a reading, else "42%".
QString quotaText(const std::optional<StatusPanelQuotaWindow> &window);
// The help and accessibility text: "Codex 5小时剩余 42%" or "Codex 暂无额度".
QString title(QuotaProvider provider, const std::optional<StatusPanelQuotaWindow> &window);
QString providerName(QuotaProvider provider);
} // namespace CollapsedEar
