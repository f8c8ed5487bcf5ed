/*
 * Forwards each writer call straight to the panel model and keeps no state of its own; only
 * islandShowsBothProviders combines two model readings.
 */
#include "BrindleApp/Quota/PanelModelQuotaWriter.h"

#include "BrindleUI/Panel/StatusPanelModel.h"

QuotaProvider PanelModelQuotaWriter::selectedQuotaProvider() const { return model_.selectedQuotaProvider(); }

// True only in island display mode with the island set to dual. A dual setting outside island mode
// counts as one provider, so the refresher then paces Claude by the selected provider alone.
bool PanelModelQuotaWriter::islandShowsBothProviders() const {
    return model_.displaySettings().panelDisplayMode.value() == PanelDisplayMode::island && model_.islandDual();
}

void PanelModelQuotaWriter::updateNow(Date now) { model_.updateNow(now); }

void PanelModelQuotaWriter::updateCodexStatus(const QString &status, const QString &detail) {
    model_.updateCodexStatus(status, detail);
}

void PanelModelQuotaWriter::updateCodexSnapshot(const std::optional<QuotaSnapshot> &snapshot) {
    model_.updateCodexSnapshot(snapshot);
}

void PanelModelQuotaWriter::updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status,
                                         const QString &detail, bool stale) {
    model_.updateClaude(snapshot, status, detail, stale);
}
