#include "BrindleUI/Island/CollapsedEar.h"

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelQuotaWindowKind.h"
#include "BrindleUI/Island/IslandTexts.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <algorithm>

namespace CollapsedEar {

double earWidth(double neckWidth, double cutoutWidth) { return std::max((neckWidth - cutoutWidth) * 0.5, 0.0); }

double contentWidth(double earWidth) { return std::max(earWidth - 11, 0.0); }

std::optional<StatusPanelQuotaWindow> window(const StatusPanelModel &model, QuotaProvider provider) {
    return StatusPanelQuotaData::make(model.quotaSnapshot(provider), model.now()).leadWindow();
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
