/*
 * Works out what a collapsed island ear shows for one provider. It computes the ear's geometry
 * beside the notch, picks the quota window to show from the provider's snapshot, and formats that
 * window as a short percentage and as help text. window() makes the choice, and quotaText and
 * title only format its result.
 */
#include "BrindleUI/Island/CollapsedEar.h"

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"
#include "BrindleUI/Island/IslandTexts.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <algorithm>

namespace CollapsedEar {

// Each ear gets half of the width the cutout leaves, never less than zero: a neck of 300 with a
// cutout of 200 gives 50 on each side.
double earWidth(double neckWidth, double cutoutWidth) { return std::max((neckWidth - cutoutWidth) * 0.5, 0.0); }

// Takes 11 points off the ear and clamps at zero, e.g. an ear of 50 leaves 39 for content.
double contentWidth(double earWidth) { return std::max(earWidth - 11, 0.0); }

std::optional<StatusPanelQuotaWindow> window(const StatusPanelModel &model, QuotaProvider provider) {
    // The band is a glance at what runs out soonest in a working session: the five-hour window
    // wherever the reading has one, else the longer window. Its help text names the window.
    const auto data = StatusPanelQuotaData::make(model.quotaSnapshot(provider), model.now());
    for (const auto &candidate : {data.primaryWindow, data.secondaryWindow})
        if (candidate && StatusPanelQuotaWindowKinds::fromWindowDuration(candidate->windowDuration) ==
                             StatusPanelQuotaWindowKind::fiveHour)
            return candidate;
    // With no five-hour window, the secondary window comes first and the primary is used only when
    // there is no secondary. When both are missing the result is none.
    return data.secondaryWindow ? data.secondaryWindow : data.primaryWindow;
}

QString quotaText(const std::optional<StatusPanelQuotaWindow> &window) {
    return window ? QStringLiteral("%1%").arg(window->remainingPercent) : QStringLiteral("—");
}

QString providerName(QuotaProvider provider) {
    return provider == QuotaProvider::claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
}

QString title(QuotaProvider provider, const std::optional<StatusPanelQuotaWindow> &window) {
    const QString name = providerName(provider);
    if (!window) return IslandTexts::noQuota(name);
    const QString kind = IslandTexts::windowRemaining(
        StatusPanelQuotaWindowKinds::fromWindowDuration(window->windowDuration), AppLanguage::simplifiedChinese);
    return QStringLiteral("%1 %2 %3%").arg(name, kind).arg(window->remainingPercent);
}

} // namespace CollapsedEar
