/*
 * Maps the refresh road's outlet calls onto the application. Readings and status texts go to the
 * status panel model, and reset checks go to the notifier. The shell's own steps go through
 * optional hooks. The outlet holds references to the model and the notifier and copies the display
 * preferences and the hooks.
 */
#pragma once

#include "BrindleApp/Notifications/QuotaResetNotifier.h"
#include "BrindleApp/Refresh/QuotaRefreshOutlet.h"
#include "BrindleUI/Display/DisplayPreferences.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <functional>

// The refresh road's results as the application uses them: the panel model shows them, the
// reset notifier looks at the readings, and the shell's own steps run through the hooks.
class PanelQuotaRefreshOutlet final : public QuotaRefreshOutlet {
public:
    // Any hook may be left empty; run skips an empty one, so the outlet works with none set.
    struct Hooks {
        std::function<void()> refreshTasksAndSessions;
        std::function<void()> updateStatusPresentation;
        std::function<void()> claudeQuotaUpdated;
    };

    // `model` and `notifier` must outlive the outlet.
    PanelQuotaRefreshOutlet(StatusPanelModel &model, DisplayPreferences preferences, QuotaResetNotifier &notifier,
                            Hooks hooks)
        : model_(model), preferences_(preferences), notifier_(notifier), hooks_(std::move(hooks)) {}

    QuotaProvider selectedQuotaProvider() const override { return model_.selectedQuotaProvider(); }
    // Both conditions must hold: the panel is in island mode and the model reports the island as
    // dual. Either one alone leaves Claude judged by the selected provider only.
    bool islandShowsBothProviders() const override {
        return preferences_.panelDisplayMode() == PanelDisplayMode::island && model_.islandDual();
    }
    void updateNow(Date now) override { model_.updateNow(now); }
    void refreshTasksAndSessions() override { run(hooks_.refreshTasksAndSessions); }
    void updateCodexStatus(const QString &status, const QString &detail) override {
        model_.updateCodexStatus(status, detail);
    }
    // Only forwards to the notifier. The road calls this before updateCodexSnapshot, so the reset
    // check sees each reading before the panel shows it.
    void codexSnapshotWillShow(const QuotaSnapshot &snapshot) override {
        notifier_.handleQuotaResetNotification(snapshot);
    }
    void updateCodexSnapshot(const std::optional<QuotaSnapshot> &snapshot) override { model_.update(snapshot); }
    void claudeLiveSnapshotArrived(const QuotaSnapshot &snapshot) override {
        notifier_.handleClaudeResetNotification(snapshot);
    }
    void updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status, const QString &detail,
                      bool stale) override {
        model_.updateClaude(snapshot, status, detail, stale);
    }
    void claudeQuotaUpdated() override { run(hooks_.claudeQuotaUpdated); }
    void updateStatusPresentation() override { run(hooks_.updateStatusPresentation); }

private:
    static void run(const std::function<void()> &hook) {
        if (hook) hook();
    }

    StatusPanelModel &model_;
    DisplayPreferences preferences_;
    QuotaResetNotifier &notifier_;
    Hooks hooks_;
};
