/*
 * Computes the open card's quota-column height and middle-row height from the model.
 */
#include "BrindleUI/Island/IslandCardHeight.h"

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelResetSummary.h"
#include "BrindleUI/Island/IslandTaskRows.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <algorithm>

namespace IslandCardHeight {

double quotaHeight(const StatusPanelModel &model) {
    const auto data = StatusPanelQuotaData::make(model.snapshot(), model.now());
    const auto summary = StatusPanelResetSummary::make(data.windows());
    // The reset block has one line when every window is unknown, or else one line per reset line,
    // plus one more for a non-empty status.
    qsizetype n = summary.allUnknown ? 1 : summary.lines.size();
    if (!model.quotaStatus().isEmpty()) ++n;
    double height = 158;
    // Example: n = 2 gives 2·15 + 12 + 1·4 + 158 = 204. With n = 0 the height stays at 158.
    if (n > 0) height = static_cast<double>(n) * 15 + 12 + static_cast<double>(n - 1) * 4 + 158;
    if (model.selectedQuotaProvider() == QuotaProvider::codex && model.showsResetForecast()) height += 23;
    return height;
}

double middleRowHeight(const StatusPanelModel &model) {
    return std::max(quotaHeight(model), IslandTaskRows::listHeight(IslandTaskRows::rows(model).size()));
}

} // namespace IslandCardHeight
