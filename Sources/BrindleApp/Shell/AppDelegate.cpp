#include "BrindleApp/Shell/AppDelegate.h"

#include "BrindleUI/Views/AppWindow.h"

#include "BrindleApp/Island/IslandController.h"
#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleApp/Spine/AppIdentity.h"
#include "BrindleApp/Spine/StartMode.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <cstdio>

AppDelegate::AppDelegate(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), scheduler_(collaborators.scheduler),
      model_(collaborators.model), arguments_(std::move(collaborators.arguments)),
      terminate_(std::move(collaborators.terminate)), language_(collaborators.language), text_{language_},
      motion_(collaborators.motion), statusItem_(std::move(collaborators.statusItem)), preferences_(defaults_),
      settingsMenu_(std::make_unique<QMenu>()) {
    Q_ASSERT(statusItem_);
    settingsMenu_->setObjectName(QStringLiteral("settingsMenu"));
    connect(statusItem_.get(), &StatusItem::clicked, this, &AppDelegate::handleStatusItemClick);
    // However the menu opens (our popup or the tray host's), no panel stays open behind it.
    connect(settingsMenu_.get(), &QMenu::aboutToShow, this, [this] {
        if (panelController_) panelController_->close();
    });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::addFeature(std::unique_ptr<Feature> feature) { features_.push_back(std::move(feature)); }

// Launch and shut-down.

void AppDelegate::applicationDidFinishLaunching() {
    if (launched_) return;
    launched_ = true;

    updateStatusPresentation();
    configureSettingsMenu();

    statusItemHelp_ = text_.pick(u"查看额度与 Codex 任务", u"View quotas and Codex tasks");
    setStatusItemToolTip(statusItemLabel_, statusItemHelp_);

    const bool showIsland = hasArgument("--show-island");
    setPanelDisplayMode(showIsland ? PanelDisplayMode::island : preferences_.panelDisplayMode(), showIsland);

    for (const std::unique_ptr<Feature> &feature : features_)
        feature->start();

    if (hasArgument("--show-quick-tools")) {
        // After the launch has run to its end, as the settings menu's entry would.
        QMetaObject::invokeMethod(this, &AppDelegate::settingsWindowRequested, Qt::QueuedConnection);
    }
    if (hasArgument("--show-panel")) {
        setPanelDisplayMode(PanelDisplayMode::menuBar, false);
        showPanelWhenStatusItemIsPlaced(0);
    }
    if (hasArgument("--show-node-scores")) {
        // After the launch has run to its end, as the panel's button would.
        QMetaObject::invokeMethod(this, &AppDelegate::nodeScoresRequested, Qt::QueuedConnection);
    }
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) return;
    terminated_ = true;

    for (const std::unique_ptr<Feature> &feature : features_)
        feature->stop();
    placementRetry_.reset();
    if (islandController_) islandController_->setEnabled(false, false);
    if (panelController_) panelController_->close();
}

void AppDelegate::quit() {
    if (terminate_) terminate_();
}

// Status item and menus.

void AppDelegate::updateStatusPresentation() {
    const Date now = scheduler_.now();
    const std::optional<QuotaSnapshot> &snapshot = model_.snapshot();
    const QuotaProvider provider = model_.selectedQuotaProvider();

    std::optional<QString> countdown;
    if (preferences_.showsResetCountdownInStatusBar()) {
        const std::optional<Date> nextReset = snapshot ? snapshot->resetDate(now) : std::nullopt;
        countdown = ResetCountdownFormatter::compactString(nextReset, now, language_);
    }
    const std::optional<int> percent = snapshot ? std::optional<int>(snapshot->remainingPercentAt(now)) : std::nullopt;
    const BatteryStyle style = preferences_.batteryStyle();

    const StatusPicture picture{style, percent, preferences_.identityMode(), countdown, provider, language_};
    if (shownPicture_ == picture) return;
    shownPicture_ = picture;
    const StatusPresentation presentation =
        renderer_.presentation(style, percent, picture.identityMode, countdown, provider, language_);
    statusItemLabel_ = presentation.accessibilityLabel + text_.accessibilityStyle(BatteryStyles::menuTitle(style));
    statusItem_->setImage(presentation.image, presentation.trayImages);
    setStatusItemToolTip(statusItemLabel_, statusItemHelp_);
}

void AppDelegate::setStatusItemToolTip(const QString &label, const QString &help) {
    // Tray hosts get the tip over the session bus; the refresh redraws every 15 s.
    std::pair<QString, QString> toolTip{label, help};
    if (shownToolTip_ == toolTip) return;
    statusItem_->setToolTip(label, help);
    shownToolTip_ = std::move(toolTip);
}

void AppDelegate::configureSettingsMenu() {
    settingsMenu_->clear();
    // The menu's titles are the same in both languages.
    // The key is written into the title as well: tray hosts draw the exported menu with GTK,
    // which reads a key's name ("comma") but not the character Qt exports for it, so Ctrl+,
    // would show nowhere. Qt's own menus take the part after the tab as the key column.
    const QKeySequence settingsKey(Qt::CTRL | Qt::Key_Comma);
    settingsAction_ =
        settingsMenu_->addAction(QStringLiteral("设置…") + u'\t' + settingsKey.toString(QKeySequence::NativeText));
    settingsAction_->setObjectName(QStringLiteral("settingsAction"));
    settingsAction_->setShortcut(settingsKey);
    connect(settingsAction_, &QAction::triggered, this, &AppDelegate::openUnifiedSettings);
    settingsMenu_->addSeparator();
    quitAction_ = settingsMenu_->addAction(QStringLiteral("退出") + AppIdentity::brandName());
    quitAction_->setObjectName(QStringLiteral("quitAction"));
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction_, &QAction::triggered, this, &AppDelegate::quit);
    // Their shortcuts work in every window of the application: the settings, the guide, the node scores.
    AppWindow::setApplicationActions({settingsAction_, quitAction_});
    statusItem_->setContextMenu(settingsMenu_.get());
}

void AppDelegate::handleStatusItemClick(StatusItemClick click, QPoint globalPosition) {
    if (click == StatusItemClick::right) {
        panelController().close();
        settingsMenu_->popup(globalPosition);
        return;
    }
    panelController().toggle(statusItemAnchor(), globalPosition);
}

void AppDelegate::openUnifiedSettings() {
    if (islandController_) islandController_->collapse();
    if (panelController_) panelController_->close();
    Q_EMIT settingsWindowRequested();
}

void AppDelegate::closeTransientSurfaces() {
    settingsMenu_->hide();
    if (islandController_) islandController_->collapse();
    if (panelController_) panelController_->close();
}

// Panel.

StatusPanelController &AppDelegate::panelController() {
    if (!panelController_) {
        auto *view = new StatusPanelView(model_, text_, panelCallbacks());
        // The closed panel is not reloaded on every refresh; it catches up as it opens.
        view->setDefersReloadWhileHidden(true);
        panelController_ = std::make_unique<StatusPanelController>(model_, scheduler_, view);
        connect(panelController_.get(), &StatusPanelController::aboutToShow, view, &StatusPanelView::catchUp);
        if (motion_) {
            view->setMotionPreference(*motion_);
            connect(panelController_.get(), &StatusPanelController::shown, motion_, &MotionPreference::refresh);
        }
    }
    return *panelController_;
}

void AppDelegate::setRowActions(RowActions *actions) {
    rowActions_ = actions;
    if (!actions) return;
    const QPointer<AppDelegate> self(this);
    actions->setBeforeOpening([self] {
        if (self && self->islandController_) self->islandController_->collapse();
    });
}

StatusPanelCallbacks AppDelegate::panelCallbacks() {
    StatusPanelCallbacks callbacks;
    callbacks.onSettingsMenu = [this](QWidget *) { openUnifiedSettings(); };
    callbacks.onOpenResetAnnouncement = [this] { Q_EMIT resetAnnouncementRequested(); };
    callbacks.onToggleSleep = [this] { Q_EMIT keepAwakeToggleRequested(); };
    callbacks.onDisplaySleep = [this] { Q_EMIT displaySleepRequested(); };
    if (rowActions_) {
        rowActions_->fill(callbacks);
        // The panel goes first, so that the terminal or the app comes forward over nothing.
        callbacks.onOpenClaudeSession = [this, open = callbacks.onOpenClaudeSession](const ClaudeCodeSession &session) {
            if (panelController_) panelController_->close();
            open(session);
        };
    }
    callbacks.onNodeScores = [this] {
        closeTransientSurfaces();
        Q_EMIT nodeScoresRequested();
    };
    // The briefcase opens the settings window on the page chosen last.
    callbacks.onQuickTools = [this] { openUnifiedSettings(); };
    return callbacks;
}

// Island.

IslandController &AppDelegate::islandController() {
    if (!islandController_) {
        islandController_ = std::make_unique<IslandController>(model_, text_, islandActions(), defaults_, scheduler_);
        islandController_->setMotionPreference(motion_);
    }
    return *islandController_;
}

void AppDelegate::collapseIslandIfShown() {
    if (islandController_) islandController_->collapse();
}

IslandActions AppDelegate::islandActions() {
    const StatusPanelCallbacks callbacks = panelCallbacks();
    const QPointer<AppDelegate> self(this);
    // The island closes before what would open a window over it.
    const auto collapsingFirst = [self](std::function<void()> action) {
        return [self, action = std::move(action)] {
            if (!self) return;
            if (self->islandController_) self->islandController_->collapse();
            if (action) action();
        };
    };
    IslandActions actions;
    actions.settings = callbacks.onSettingsMenu;
    actions.quickTools = collapsingFirst(callbacks.onQuickTools);
    // The provider's app; the row actions close the island before they open it.
    actions.openTasks = [self] {
        if (self && self->rowActions_) self->rowActions_->openTasksApplication();
    };
    actions.sleep = callbacks.onToggleSleep;
    actions.reset = callbacks.onOpenResetAnnouncement;
    actions.mode = [self](PanelDisplayMode mode) {
        if (self) self->setPanelDisplayMode(mode, true);
    };
    actions.resume = callbacks.onResumeSession;
    actions.thread = callbacks.onOpenCodexThread;
    actions.cli = callbacks.onOpenCLIProcess;
    actions.archive = callbacks.onArchiveTask;
    actions.clear = callbacks.onClearCompletedTasks;
    const auto openClaude = callbacks.onOpenClaudeSession;
    actions.claude = [self, openClaude](const ClaudeCodeSession &session) {
        if (!self) return;
        if (self->islandController_) self->islandController_->collapse();
        if (openClaude) openClaude(session);
    };
    return actions;
}

bool AppDelegate::islandCanBePlaced() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void AppDelegate::setPanelDisplayMode(PanelDisplayMode mode, bool reveal) {
    preferences_.setPanelDisplayMode(mode);
    model_.setDisplayMode(mode);
    panelController().close();

    bool island = mode == PanelDisplayMode::island;
    if (island && !islandCanBePlaced()) {
        // The choice is kept for an X11 session; here the tray item stays the way in.
        if (!islandFallbackReported_)
            std::fputs("The island cannot be placed on Wayland; the tray item stands in for it.\n", stderr);
        islandFallbackReported_ = true;
        island = false;
    }
    if (island || islandController_) islandController().setEnabled(island, island && reveal);
    statusItem_->setVisible(!island);

    if (reveal && !island) {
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
    const std::optional<QRect> anchor = statusItemAnchor();
    if (statusItem_->isVisible() && anchor && !anchor->isEmpty()) {
        panelController().toggle(anchor, QCursor::pos());
        return;
    }
    if (attempt >= lastStatusItemPlacementAttempt) {
        // Many tray hosts never say where the item is: the panel opens where the tray leaves it,
        // at the pointer, rather than not at all.
        if (statusItem_->isVisible()) panelController().toggle(std::nullopt, QCursor::pos());
        return;
    }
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
