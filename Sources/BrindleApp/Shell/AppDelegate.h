#pragma once

#include "BrindleApp/Notifications/ClaudeQuotaResetStateStore.h"
#include "BrindleApp/Notifications/CodexQuotaResetStateStore.h"
#include "BrindleApp/Notifications/LinkOpener.h"
#include "BrindleApp/Notifications/StoredResetCalendar.h"
#include "BrindleApp/Refresh/CodexSessionLogSource.h"
#include "BrindleApp/Refresh/PanelQuotaRefreshOutlet.h"
#include "BrindleApp/Shell/ClaudeUsageSource.h"
#include "BrindleApp/Shell/CodexRateLimitSource.h"
#include "BrindleApp/Shell/CodexResetMonitorSource.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Display/DisplayPreferences.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Panel/StatusPanelCallbacks.h"
#include "BrindleUI/StatusItem/BatteryStatusRenderer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/StatusItem/StatusItem.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QAction;
class SettingsStore;
class StatusPanelController;
class StatusPanelModel;
class QuotaRefreshRoad;
class QuotaResetNotifier;
class ResetCalendarAnnouncer;
class TaskCompletionNotifier;
struct TaskStatusSnapshot;

// The spine of the tray application: made once by the entry point, it owns the status item, the
// settings menu, the panel model, the timers and every controller, runs the launch sequence and
// the shut-down, and carries out what the surfaces ask for. Main thread only.
//
// Its collaborators come in from outside, so that its decisions can be followed without a
// running application: the settings store, the scheduler that makes its timers, the environment,
// the status item and the quota readers.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        SettingsStore *defaults = nullptr;
        Scheduler *scheduler = nullptr;
        Environment environment;
        QStringList arguments; // the whole command line, the program path included
        AppLanguage language = AppLanguage::english;
        std::unique_ptr<StatusItem> statusItem;
        std::unique_ptr<CodexResetMonitorSource> resetMonitorController;
        std::unique_ptr<CodexRateLimitSource> rateLimitController;
        std::unique_ptr<ClaudeUsageSource> claudeUsageController;
        // The Codex tool's session logs, read when the live source keeps failing.
        std::unique_ptr<CodexSessionLogSource> sessionLogs;
        std::unique_ptr<NotificationCenter> notificationCenter;
        std::unique_ptr<LinkOpener> linkOpener;
        // Asks the application to end; the shut-down then runs through applicationWillTerminate().
        std::function<void()> terminate;
    };

    // The repeating timers: the refresh, the permission poll, the update check, the reset calendar.
    static constexpr double refreshIntervalSeconds = 15;
    static constexpr double refreshToleranceSeconds = 1.5;
    static constexpr double permissionPollIntervalSeconds = 2;
    static constexpr double updateCheckIntervalSeconds = 3600;
    // "--show-panel" waits this long between looks for a placed status item, at most 13 looks.
    static constexpr double statusItemPlacementRetrySeconds = 0.25;
    static constexpr int lastStatusItemPlacementAttempt = 12;

    explicit AppDelegate(Collaborators collaborators, QObject *parent = nullptr);
    ~AppDelegate() override;

    const AppText &text() const { return text_; }
    AppLanguage language() const { return language_; }

    // Launching has finished: the launch sequence, once.
    void applicationDidFinishLaunching();
    // The application is ending: the shut-down, once, whatever asked for it.
    void applicationWillTerminate();
    // The settings menu's quit: asks the application to end.
    void quit();

    // The status item and its settings menu.
    void handleStatusItemClick(StatusItemClick click, QPoint globalPosition);
    void configureSettingsMenu();
    void syncMenuState();
    void updateStatusPresentation();
    void openUnifiedSettings();
    QMenu *settingsMenu() const { return settingsMenu_.get(); }
    QAction *settingsAction() const { return settingsAction_; }
    QAction *quitAction() const { return quitAction_; }

    // The drop-down panel, made on first use.
    StatusPanelController &panelController();
    // What the panel's buttons and rows ask of the application.
    StatusPanelCallbacks panelCallbacks();
    void setPanelDisplayMode(PanelDisplayMode mode, bool reveal);
    void showPanelWhenStatusItemIsPlaced(int attempt);

    // Reads the quota once; the timer calls it every 15 s.
    void refresh();
    // The user's refresh (the island's quota card, the settings window).
    void refreshQuotaManually();
    // A Claude reading, paced unless `manual`.
    void refreshClaudeQuota(bool manual);
    // Asks the reset monitor for the calendar; the announcer's timer does so every 600 s.
    void checkResetCalendar();
    // The announcement actions of the panels and the settings window.
    void openCurrentResetAnnouncement();
    void openResetCalendar();
    // One finished task from the task refresh.
    void sendTaskCompletionNotification(const TaskStatusSnapshot &task);

    StatusPanelModel &panelModel() { return *panelModel_; }
    StatusItem &statusItem() { return *statusItem_; }
    const DisplayPreferences &preferences() const { return preferences_; }

private:
    // Timer actions.
    void refreshFromTimer();
    void refreshAccessibilityPermissionFromTimer();
    void checkForUpdatesFromTimer();

    std::unique_ptr<Timer> startRepeatingTimer(double intervalSeconds, double toleranceSeconds,
                                               void (AppDelegate::*action)());
    std::optional<QRect> statusItemAnchor() const;
    bool hasArgument(const char *name) const;

    // Collaborators.
    SettingsStore &defaults_;
    Scheduler &scheduler_;
    Environment environment_;
    QStringList arguments_;
    std::function<void()> terminate_;

    // Fields, in the order the application keeps them.
    AppLanguage language_;
    AppText text_;
    std::unique_ptr<StatusItem> statusItem_;
    DisplayPreferences preferences_;
    BatteryStatusRenderer renderer_;
    std::unique_ptr<QMenu> settingsMenu_;
    std::unique_ptr<StatusPanelModel> panelModel_;
    std::unique_ptr<Timer> refreshTimer_;
    std::unique_ptr<Timer> updatePolicyTimer_;
    std::unique_ptr<Timer> accessibilityPermissionTimer_;
    std::unique_ptr<CodexResetMonitorSource> resetMonitorController_;
    std::unique_ptr<CodexRateLimitSource> rateLimitController_;
    std::unique_ptr<ClaudeUsageSource> claudeUsageController_;
    std::unique_ptr<CodexSessionLogSource> sessionLogs_;
    std::unique_ptr<NotificationCenter> notificationCenter_;
    std::unique_ptr<LinkOpener> linkOpener_;
    CodexQuotaResetStateStore codexResetState_;
    ClaudeQuotaResetStateStore claudeResetState_;
    std::unique_ptr<QuotaResetNotifier> quotaResetNotifier_;
    std::unique_ptr<TaskCompletionNotifier> taskCompletionNotifier_;
    StoredResetCalendar storedResetCalendar_;
    std::unique_ptr<ResetCalendarAnnouncer> resetCalendarAnnouncer_;
    std::unique_ptr<PanelQuotaRefreshOutlet> refreshOutlet_;
    std::unique_ptr<QuotaRefreshRoad> refreshRoad_; // after its collaborators: it goes first
    std::unique_ptr<StatusPanelController> panelController_;

    QAction *settingsAction_ = nullptr;
    QAction *quitAction_ = nullptr;
    QString statusItemHelp_;
    QString statusItemLabel_;
    std::unique_ptr<Timer> placementRetry_;
    bool launched_ = false;
    bool terminated_ = false;
};
