#pragma once

#include "BrindleApp/Quota/ClaudeQuotaResetStateStore.h"
#include "BrindleApp/Quota/CodexQuotaResetStateStore.h"
#include "BrindleApp/Quota/PanelModelQuotaWriter.h"
#include "BrindleApp/Quota/QuotaRefresher.h"
#include "BrindleApp/Quota/QuotaResetNotifier.h"
#include "BrindleApp/Quota/QuotaSettingsPage.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Settings/Setting.h"

#include <QObject>
#include <memory>

class StatusPanelModel;

// The quota on show: a reading at launch and every 15 s, the user's refresh from the panel
// model or the quota settings page, and the quota-reset notifications that the readings reveal.
class QuotaRefreshFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    static constexpr double refreshIntervalSeconds = 15;
    static constexpr double refreshToleranceSeconds = 1.5;
    static inline const QString autoRefreshNoticeKey = QStringLiteral("hasShownAutoRefreshNotice");

    // Everything given must outlive the feature.
    struct Collaborators {
        CodexRateLimitSource &codex;
        CodexSessionLogSource &sessionLogs;
        ClaudeUsageSource &claude;
        StatusPanelModel &model;
        SettingsStore &defaults;
        NotificationCenter &center;
        AppText text;
        Scheduler &scheduler;
    };

    explicit QuotaRefreshFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~QuotaRefreshFeature() override;

    void start() override;
    void stop() override;
    // The quota page.
    QList<SettingsPageSource *> settingsPages() override { return {&page_}; }

    QuotaRefresher &refresher() { return refresher_; }

Q_SIGNALS:
    // A Codex or Claude result was written into the model: the status item shows it next.
    void readingShown();
    // Between the Claude and the Codex readings: the tasks and sessions are due a scan.
    void tasksAndSessionsDue();
    // The quota page's button for the reset calendar's web page.
    void resetCalendarRequested();

private:
    void showStatus();

    StatusPanelModel &model_;
    Scheduler &scheduler_;
    Setting<bool> autoRefreshNoticeShown_;
    CodexQuotaResetStateStore codexResetState_;
    ClaudeQuotaResetStateStore claudeResetState_;
    QuotaResetNotifier notifier_;
    PanelModelQuotaWriter writer_;
    QuotaRefresher refresher_; // after its collaborators: it goes first
    std::unique_ptr<Timer> refreshTimer_;
    QuotaSettingsPage page_;
    bool stopped_ = false;
};
