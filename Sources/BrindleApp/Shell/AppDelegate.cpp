#include "BrindleApp/Shell/AppDelegate.h"

#include "BrindleApp/Notifications/QuotaResetNotifier.h"
#include "BrindleApp/Notifications/ResetCalendarAnnouncer.h"
#include "BrindleApp/Notifications/TaskCompletionNotifier.h"
#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleApp/Refresh/QuotaRefreshRoad.h"
#include "BrindleApp/Refresh/SessionLogQuotaSource.h"
#include "BrindleApp/Shell/AppIdentity.h"
#include "BrindleApp/Shell/StartMode.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "Platform/Linux/FreedesktopNotificationCenter.h"

#include <QAction>
#include <QCursor>
#include <QDBusConnection>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

AppDelegate::AppDelegate(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(*collaborators.defaults), scheduler_(*collaborators.scheduler),
      environment_(std::move(collaborators.environment)), arguments_(std::move(collaborators.arguments)),
      terminate_(std::move(collaborators.terminate)), language_(collaborators.language), text_{language_},
      statusItem_(std::move(collaborators.statusItem)), preferences_(defaults_),
      settingsMenu_(std::make_unique<QMenu>()), panelModel_(std::make_unique<StatusPanelModel>(defaults_, scheduler_)),
      resetMonitorController_(std::move(collaborators.resetMonitorController)),
      rateLimitController_(std::move(collaborators.rateLimitController)),
      claudeUsageController_(std::move(collaborators.claudeUsageController)),
      sessionLogs_(std::move(collaborators.sessionLogs)),
      notificationCenter_(std::move(collaborators.notificationCenter)),
      linkOpener_(std::move(collaborators.linkOpener)), codexResetState_(preferences_), claudeResetState_(defaults_),
      storedResetCalendar_(preferences_) {
    settingsMenu_->setObjectName(QStringLiteral("settingsMenu"));
    connect(statusItem_.get(), &StatusItem::clicked, this, &AppDelegate::handleStatusItemClick);

    // What the entry point leaves out is the real thing.
    if (!resetMonitorController_) resetMonitorController_ = makeCodexResetMonitorSource(scheduler_);
    if (!rateLimitController_) rateLimitController_ = makeCodexRateLimitSource(environment_, scheduler_);
    if (!claudeUsageController_) claudeUsageController_ = makeClaudeUsageSource(environment_);
    if (!sessionLogs_) sessionLogs_ = std::make_unique<SessionLogQuotaSource>(environment_);
    if (!notificationCenter_)
        notificationCenter_ = std::make_unique<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(),
                                                                              AppIdentity::applicationName());
    if (!linkOpener_) linkOpener_ = std::make_unique<DesktopLinkOpener>();

    quotaResetNotifier_ = std::make_unique<QuotaResetNotifier>(*notificationCenter_, codexResetState_,
                                                               claudeResetState_, text_, scheduler_);
    taskCompletionNotifier_ = std::make_unique<TaskCompletionNotifier>(*notificationCenter_, text_);

    resetCalendarAnnouncer_ = std::make_unique<ResetCalendarAnnouncer>(
        *resetMonitorController_, storedResetCalendar_, *notificationCenter_, *linkOpener_, scheduler_, text_);
    resetCalendarAnnouncer_->onCalendarChange = [this](const std::optional<CodexResetCache> &calendar,
                                                       bool syncFailed) { panelModel_->update(calendar, syncFailed); };
    resetCalendarAnnouncer_->beforeOpeningAnnouncement = [this] {
        settingsMenu_->hide();
        if (panelController_) panelController_->close();
    };

    // The task and Claude-session scans and the settings window's page join the road here.
    refreshOutlet_ = std::make_unique<PanelQuotaRefreshOutlet>(
        *panelModel_, preferences_, *quotaResetNotifier_,
        PanelQuotaRefreshOutlet::Hooks{nullptr, [this] { updateStatusPresentation(); }, nullptr});
    refreshRoad_ = std::make_unique<QuotaRefreshRoad>(*rateLimitController_, *sessionLogs_, *claudeUsageController_,
                                                      *refreshOutlet_, scheduler_);
}

AppDelegate::~AppDelegate() {
    // The panel lets go of the model's content receiver before the model goes.
    panelController_.reset();
}

// Launch and shut-down.

void AppDelegate::applicationDidFinishLaunching() {
    if (launched_) return;
    launched_ = true;

    // A tray application has no main window: nothing to do for the activation policy here; the
    // entry point keeps the application running with no window open.
    // Keep-awake is always off after a start; its controller reports the reset to the model.

    panelModel_->setShowsResetForecast(preferences_.showsResetForecast());
    resetCalendarAnnouncer_->restoreResetCalendar();

    updateStatusPresentation();
    configureSettingsMenu();

    statusItemHelp_ = text_.pick(u"查看额度与 Codex 任务", u"View quotas and Codex tasks");
    statusItem_->setToolTip(statusItemLabel_, statusItemHelp_);

    // The settings window's state and actions are configured here.

    const bool showIsland = hasArgument("--show-island");
    setPanelDisplayMode(showIsland ? PanelDisplayMode::island : preferences_.panelDisplayMode(), showIsland);

    // The input tools that are switched on and permitted start here.

    refresh();
    refreshTimer_ =
        startRepeatingTimer(refreshIntervalSeconds, refreshToleranceSeconds, &AppDelegate::refreshFromTimer);
    accessibilityPermissionTimer_ =
        startRepeatingTimer(permissionPollIntervalSeconds, 0, &AppDelegate::refreshAccessibilityPermissionFromTimer);
    preferences_.setHasShownAutoRefreshNotice(true);

    // The first-run guide is queued here, and the first update check runs here.
    updatePolicyTimer_ = startRepeatingTimer(updateCheckIntervalSeconds, 0, &AppDelegate::checkForUpdatesFromTimer);

    // Asks for permission to post notifications, checks the reset calendar and starts its timer.
    resetCalendarAnnouncer_->configureResetNotifications();

    // "--show-quick-tools" opens the settings window here.
    if (hasArgument("--show-panel")) {
        setPanelDisplayMode(PanelDisplayMode::menuBar, false);
        showPanelWhenStatusItemIsPlaced(0);
    }
    // "--show-node-scores" opens the node-score window here.
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) return;
    terminated_ = true;

    // The island is disabled, the display-sleep assertion released and keep-awake stopped (its
    // lease removed) here, before anything else stops.

    for (const auto &timer : {&refreshTimer_, &updatePolicyTimer_})
        if (*timer) (*timer)->stop();
    resetCalendarAnnouncer_->stop();
    if (accessibilityPermissionTimer_) accessibilityPermissionTimer_->stop();
    placementRetry_.reset();
    if (panelController_) panelController_->close();

    // The network sessions of the update checker and the installer end here.
    if (resetMonitorController_) resetMonitorController_->invalidate();
    if (rateLimitController_) rateLimitController_->invalidate();

    // The task controller is invalidated and the event taps stopped here.
}

void AppDelegate::quit() {
    if (terminate_) terminate_();
}

// Timers.

std::unique_ptr<Timer> AppDelegate::startRepeatingTimer(double intervalSeconds, double toleranceSeconds,
                                                        void (AppDelegate::*action)()) {
    const QPointer<AppDelegate> self(this);
    auto timer = scheduler_.makeTimer([self, action] {
        if (self) (self.data()->*action)();
    });
    timer->start(intervalSeconds, true, toleranceSeconds);
    return timer;
}

void AppDelegate::refreshFromTimer() { refresh(); }

void AppDelegate::refreshAccessibilityPermissionFromTimer() {
    // The input tools start here once they are permitted.
}

void AppDelegate::checkForUpdatesFromTimer() {
    // The update policy runs here.
}

// Quota.

void AppDelegate::refresh() {
    if (terminated_) return;
    refreshRoad_->refresh();
}

void AppDelegate::refreshQuotaManually() {
    if (terminated_) return;
    refreshRoad_->refreshQuotaManually();
}

void AppDelegate::refreshClaudeQuota(bool manual) {
    if (terminated_) return;
    refreshRoad_->refreshClaudeQuota(manual);
}

void AppDelegate::checkResetCalendar() { resetCalendarAnnouncer_->checkResetCalendar(); }

void AppDelegate::openCurrentResetAnnouncement() { resetCalendarAnnouncer_->openCurrentResetAnnouncement(); }

void AppDelegate::openResetCalendar() { resetCalendarAnnouncer_->openResetCalendar(); }

void AppDelegate::sendTaskCompletionNotification(const TaskStatusSnapshot &task) {
    taskCompletionNotifier_->sendTaskCompletionNotification(task);
}

// Status item and menus.

void AppDelegate::updateStatusPresentation() {
    const Date now = scheduler_.now();
    const std::optional<QuotaSnapshot> &snapshot = panelModel_->snapshot();
    const QuotaProvider provider = panelModel_->selectedQuotaProvider();

    std::optional<QString> countdown;
    if (preferences_.showsResetCountdownInStatusBar()) {
        const std::optional<Date> nextReset = snapshot ? snapshot->resetDate(now) : std::nullopt;
        countdown = ResetCountdownFormatter::compactString(nextReset, now, language_);
    }
    const std::optional<int> percent = snapshot ? std::optional<int>(snapshot->remainingPercentAt(now)) : std::nullopt;
    const BatteryStyle style = preferences_.batteryStyle();

    const StatusPresentation presentation =
        renderer_.presentation(style, percent, preferences_.identityMode(), countdown, provider, language_);
    statusItemLabel_ = presentation.accessibilityLabel + text_.accessibilityStyle(BatteryStyles::menuTitle(style));
    statusItem_->setImage(presentation.image);
    statusItem_->setToolTip(statusItemLabel_, statusItemHelp_);
}

void AppDelegate::configureSettingsMenu() {
    settingsMenu_->clear();
    // The menu's titles are the same in both languages.
    settingsAction_ = settingsMenu_->addAction(QStringLiteral("设置…"));
    settingsAction_->setObjectName(QStringLiteral("settingsAction"));
    settingsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settingsAction_, &QAction::triggered, this, &AppDelegate::openUnifiedSettings);
    settingsMenu_->addSeparator();
    quitAction_ = settingsMenu_->addAction(QStringLiteral("退出") + AppIdentity::brandName());
    quitAction_->setObjectName(QStringLiteral("quitAction"));
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction_, &QAction::triggered, this, &AppDelegate::quit);
    connect(settingsMenu_.get(), &QMenu::aboutToShow, this, &AppDelegate::syncMenuState, Qt::UniqueConnection);
    // However the menu opens (our popup or the tray host's), no panel stays open behind it.
    connect(settingsMenu_.get(), &QMenu::aboutToShow, this, [this] {
        if (panelController_) panelController_->close();
    });
    statusItem_->setContextMenu(settingsMenu_.get());
}

void AppDelegate::handleStatusItemClick(StatusItemClick click, QPoint globalPosition) {
    if (click == StatusItemClick::right) {
        panelController().close();
        syncMenuState();
        settingsMenu_->popup(globalPosition);
        return;
    }
    panelController().toggle(statusItemAnchor(), globalPosition);
}

void AppDelegate::syncMenuState() {
    // The open settings window and the panel model's mirror of the input tools are brought up to
    // date here once those exist.
}

void AppDelegate::openUnifiedSettings() {
    if (panelController_) panelController_->close();
    // The settings window opens on its stored page here.
}

// Panel.

StatusPanelController &AppDelegate::panelController() {
    if (!panelController_)
        panelController_ = std::make_unique<StatusPanelController>(
            *panelModel_, scheduler_, new StatusPanelView(*panelModel_, text_, panelCallbacks()));
    return *panelController_;
}

StatusPanelCallbacks AppDelegate::panelCallbacks() {
    StatusPanelCallbacks callbacks;
    callbacks.onSettingsMenu = [this](QWidget *) { openUnifiedSettings(); };
    callbacks.onOpenResetAnnouncement = [this] { openCurrentResetAnnouncement(); };
    // Still to come, and doing nothing until then: the quick tools, the node scores, display
    // sleep and keep-awake (their windows and controllers), and the task, thread and Claude
    // actions (with the task controller).
    return callbacks;
}

void AppDelegate::setPanelDisplayMode(PanelDisplayMode mode, bool reveal) {
    preferences_.setPanelDisplayMode(mode);
    panelModel_->setDisplayMode(mode);
    panelController().close();
    // The island is switched on or off here.
    statusItem_->setVisible(mode == PanelDisplayMode::menuBar);
    if (reveal && mode == PanelDisplayMode::menuBar) {
        const QPointer<AppDelegate> self(this);
        // On a later pass, once the item is visible again, so that the panel opens under it.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) self->panelController().toggle(self->statusItemAnchor(), QCursor::pos());
            },
            Qt::QueuedConnection);
    }
}

void AppDelegate::showPanelWhenStatusItemIsPlaced(int attempt) {
    placementRetry_.reset();
    if (statusItem_->isVisible()) {
        panelController().toggle(statusItemAnchor(), QCursor::pos());
        return;
    }
    if (attempt >= lastStatusItemPlacementAttempt) return;
    const QPointer<AppDelegate> self(this);
    placementRetry_ = scheduler_.singleShot(statusItemPlacementRetrySeconds, [self, attempt] {
        // Through the event loop, so that the timer is not replaced while it is firing.
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, attempt] {
                    if (self) self->showPanelWhenStatusItemIsPlaced(attempt + 1);
                },
                Qt::QueuedConnection);
    });
}

std::optional<QRect> AppDelegate::statusItemAnchor() const { return statusItem_->screenGeometry(); }

bool AppDelegate::hasArgument(const char *name) const {
    return CommandLine::contains(arguments_, QString::fromLatin1(name));
}
