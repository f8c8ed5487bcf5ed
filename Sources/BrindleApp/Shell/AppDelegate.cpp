#include "BrindleApp/Shell/AppDelegate.h"

#include "BrindleApp/Shell/StatusMenuTexts.h"
#include "BrindleUI/Views/AppWindow.h"

#include "BrindleApp/Spine/StartMode.h"
#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleUI/Formatters/ResetCountdownFormatter.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <cstdio>

AppDelegate::AppDelegate(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), scheduler_(collaborators.scheduler),
      model_(collaborators.model), arguments_(std::move(collaborators.arguments)),
      terminate_(std::move(collaborators.terminate)), display_(collaborators.display),
      language_(collaborators.language), text_{language_}, statusItem_(std::move(collaborators.statusItem)),
      settingsMenu_(std::make_unique<QMenu>()) {
    Q_ASSERT(statusItem_);
    settingsMenu_->setObjectName(QStringLiteral("settingsMenu"));
    connect(statusItem_.get(), &StatusItem::clicked, this, &AppDelegate::handleStatusItemClick);
    // However the menu opens (our popup or the tray host's), no panel stays open behind it.
    connect(settingsMenu_.get(), &QMenu::aboutToShow, this, &AppDelegate::panelCloseRequested);
    // A settings page chose where the quota lives or how the status item looks.
    DisplaySettings &display = model_.displaySettings();
    connect(&display.panelDisplayMode, &SettingNotifier::changed, this, [this] {
        if (placingPanel_) return;
        const PanelDisplayMode mode = model_.displaySettings().panelDisplayMode.value();
        if (mode != model_.displayMode()) setPanelDisplayMode(mode, false);
    });
    for (const SettingNotifier *look : {static_cast<const SettingNotifier *>(&display.batteryStyle),
                                        static_cast<const SettingNotifier *>(&display.identityMode),
                                        static_cast<const SettingNotifier *>(&display.showsResetCountdown)})
        connect(look, &SettingNotifier::changed, this, &AppDelegate::updateStatusPresentation);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::addFeature(std::unique_ptr<Feature> feature) { features_.push_back(std::move(feature)); }

QList<SettingsPageSource *> AppDelegate::settingsPages() const {
    QList<SettingsPageSource *> pages;
    for (const std::unique_ptr<Feature> &feature : features_)
        pages << feature->settingsPages();
    return pages;
}

// Launch and shut-down.

void AppDelegate::finishLaunching() {
    if (launched_) return;
    launched_ = true;

    updateStatusPresentation();
    configureSettingsMenu();

    statusItemHelp_ = StatusMenuTexts::statusItemHelp(text_.language);
    setStatusItemToolTip(statusItemLabel_, statusItemHelp_);

    // The stored mode is only placed: with nothing stored the default is kept, as no one chose it.
    if (hasArgument("--show-island"))
        setPanelDisplayMode(PanelDisplayMode::island, true);
    else
        placePanel(model_.displaySettings().panelDisplayMode.value(), false, false);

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

void AppDelegate::openForAnotherStart(const QStringList &switches) {
    if (!launched_ || terminated_) return;
    const auto asked = [&switches](const char *name) { return switches.contains(QString::fromLatin1(name)); };
    if (asked("--show-island")) setPanelDisplayMode(PanelDisplayMode::island, true);
    if (asked("--show-quick-tools")) openSettingsWindow();
    if (asked("--show-panel")) {
        setPanelDisplayMode(PanelDisplayMode::menuBar, false);
        Q_EMIT panelShowRequested(statusItemAnchor(), QCursor::pos());
    }
    if (asked("--show-node-scores")) Q_EMIT nodeScoresRequested();
    if (!switches.isEmpty()) return;
    if (model_.displayMode() == PanelDisplayMode::island && display_.placesOwnWindows())
        Q_EMIT islandWanted(true, true);
    else
        Q_EMIT panelShowRequested(statusItemAnchor(), QCursor::pos());
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) return;
    terminated_ = true;

    for (const std::unique_ptr<Feature> &feature : features_)
        feature->stop();
    placementRetry_.reset();
}

void AppDelegate::quit() {
    if (terminate_) terminate_();
}

// Status item and menus.

void AppDelegate::updateStatusPresentation() {
    const Date now = scheduler_.now();
    const std::optional<QuotaSnapshot> &snapshot = model_.snapshot();
    const QuotaProvider provider = model_.selectedQuotaProvider();

    DisplaySettings &display = model_.displaySettings();
    display.migrateIdentityMode();
    std::optional<QString> countdown;
    if (display.showsResetCountdown.value()) {
        const std::optional<Date> nextReset = snapshot ? snapshot->resetDate(now) : std::nullopt;
        countdown = ResetCountdownFormatter::compactString(nextReset, now, language_);
    }
    const std::optional<int> percent = snapshot ? std::optional<int>(snapshot->remainingPercentAt(now)) : std::nullopt;
    const BatteryStyle style = display.batteryStyle.value();

    const StatusPicture picture{style, percent, display.identityMode.value(), countdown, provider, language_};
    if (shownPicture_ == picture) return;
    shownPicture_ = picture;
    const StatusPresentation presentation =
        renderer_.presentation(style, percent, picture.identityMode, countdown, provider, language_);
    statusItemLabel_ =
        presentation.accessibilityLabel + text_.accessibilityStyle(BatteryStyles::menuTitle(style, language_));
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
        settingsMenu_->addAction(StatusMenuTexts::settings() + u'\t' + settingsKey.toString(QKeySequence::NativeText));
    settingsAction_->setObjectName(QStringLiteral("settingsAction"));
    settingsAction_->setShortcut(settingsKey);
    connect(settingsAction_, &QAction::triggered, this, &AppDelegate::openSettingsWindow);
    settingsMenu_->addSeparator();
    quitAction_ = settingsMenu_->addAction(StatusMenuTexts::quit());
    quitAction_->setObjectName(QStringLiteral("quitAction"));
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction_, &QAction::triggered, this, &AppDelegate::quit);
    // Their shortcuts work in every window of the application: the settings, the guide, the node scores.
    AppWindow::setApplicationActions({settingsAction_, quitAction_});
    statusItem_->setContextMenu(settingsMenu_.get());
}

void AppDelegate::handleStatusItemClick(StatusItemClick click, QPoint globalPosition) {
    if (click == StatusItemClick::right) {
        Q_EMIT panelCloseRequested();
        settingsMenu_->popup(globalPosition);
        return;
    }
    Q_EMIT panelToggleRequested(statusItemAnchor(), globalPosition);
}

void AppDelegate::openSettingsWindow() {
    Q_EMIT surfacesClosing();
    Q_EMIT settingsWindowRequested();
}

void AppDelegate::closeTransientSurfaces() {
    settingsMenu_->hide();
    Q_EMIT surfacesClosing();
}

// Display mode.

void AppDelegate::setPanelDisplayMode(PanelDisplayMode wanted, bool reveal) { placePanel(wanted, reveal, true); }

void AppDelegate::placePanel(PanelDisplayMode wanted, bool reveal, bool usersChoice) {
    Setting<PanelDisplayMode> &stored = model_.displaySettings().panelDisplayMode;
    bool taken = true;
    {
        const QScopedValueRollback<bool> placing(placingPanel_, true);
        if (usersChoice)
            taken = stored.set(wanted);
        else
            stored.keep(wanted);
    }
    // A mode the settings file refused is undone: the panel stays where the file, and so the
    // next start, has it.
    const PanelDisplayMode mode = stored.value();
    reveal = reveal && taken;
    model_.setDisplayMode(mode);
    Q_EMIT panelCloseRequested();

    bool island = mode == PanelDisplayMode::island;
    if (island && !display_.placesOwnWindows()) {
        // The choice is kept for an X11 session; here the tray item stays the way in.
        if (!islandFallbackReported_)
            std::fputs("The island cannot be placed on Wayland; the tray item stands in for it.\n", stderr);
        islandFallbackReported_ = true;
        island = false;
    }
    Q_EMIT islandWanted(island, island && reveal);
    statusItem_->setVisible(!island);

    if (reveal && !island) {
        const QPointer<AppDelegate> self(this);
        // On a later pass, once the item is visible again, so that the panel opens under it.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) Q_EMIT self->panelToggleRequested(self->statusItemAnchor(), QCursor::pos());
            },
            Qt::QueuedConnection);
    }
}

void AppDelegate::showPanelWhenStatusItemIsPlaced(int attempt) {
    placementRetry_.reset();
    const std::optional<QRect> anchor = statusItemAnchor();
    if (statusItem_->isVisible() && anchor && !anchor->isEmpty()) {
        Q_EMIT panelToggleRequested(anchor, QCursor::pos());
        return;
    }
    if (attempt >= lastStatusItemPlacementAttempt) {
        // Many tray hosts never say where the item is: the panel opens where the tray leaves it,
        // at the pointer, rather than not at all.
        if (statusItem_->isVisible()) Q_EMIT panelToggleRequested(std::nullopt, QCursor::pos());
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
