/*
 * Adapts the quota refresher's writer interface to the panel model by holding a reference to it,
 * so refresher results land in the model the panels draw from.
 */
#pragma once

#include "BrindleApp/Quota/QuotaRefreshModelWriter.h"

class StatusPanelModel;

// The quota refresher's results written into the panel model.
class PanelModelQuotaWriter final : public QuotaRefreshModelWriter {
public:
    // `model` must outlive the writer.
    explicit PanelModelQuotaWriter(StatusPanelModel &model) : model_(model) {}

    QuotaProvider selectedQuotaProvider() const override;
    bool islandShowsBothProviders() const override;
    void updateNow(Date now) override;
    void updateCodexStatus(const QString &status, const QString &detail) override;
    void updateCodexSnapshot(const std::optional<QuotaSnapshot> &snapshot) override;
    void updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status, const QString &detail,
                      bool stale) override;

private:
    // Held by reference, not owned: the caller must keep the model alive.
    StatusPanelModel &model_;
};
