#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QString>
#include <optional>

// What the refresh road reads from and hands its results to: the panel model, the reset
// notifications, the status item and the neighbouring refresh steps. Main thread only.
class QuotaRefreshOutlet {
public:
    virtual ~QuotaRefreshOutlet() = default;

    // Claude is on show when it is the selected provider, or when the island shows both.
    virtual QuotaProvider selectedQuotaProvider() const = 0;
    virtual bool islandShowsBothProviders() const = 0;

    // The panel's clock.
    virtual void updateNow(Date now) = 0;
    // The task, desktop-thread and Claude-session steps that run between Claude and Codex.
    virtual void refreshTasksAndSessions() = 0;

    virtual void updateCodexStatus(const QString &status, const QString &detail) = 0;
    // A Codex reading is about to be shown: the moment to look for a quota reset.
    virtual void codexSnapshotWillShow(const QuotaSnapshot &snapshot) = 0;
    virtual void updateCodexSnapshot(const std::optional<QuotaSnapshot> &snapshot) = 0;

    // A live Claude reading arrived (not a kept or desktop one): the moment to look for a reset.
    virtual void claudeLiveSnapshotArrived(const QuotaSnapshot &snapshot) = 0;
    virtual void updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status,
                              const QString &detail, bool stale) = 0;
    // The settings window shows Claude's figures too; it refreshes its page when visible.
    virtual void claudeQuotaUpdated() = 0;

    // Redraw the status item.
    virtual void updateStatusPresentation() = 0;
};
