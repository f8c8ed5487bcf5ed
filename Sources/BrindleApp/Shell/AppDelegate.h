#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Display/DisplayPreferences.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Island/IslandActions.h"
#include "BrindleUI/Panel/StatusPanelCallbacks.h"
#include "BrindleUI/StatusItem/BatteryStatusRenderer.h"
#include "Platform/StatusItem/StatusItem.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class RowActions;
class QAction;
class SettingsStore;
class IslandController;
class StatusPanelController;
class MotionPreference;
class StatusPanelModel;

// The tray application's shell: it owns the status item, its settings menu, the drop-down panel
// and the ordered list of features, runs the launch and the shut-down, and carries out what the
// status item asks for. The composition root builds it and everything it is given. Main thread
// only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        SettingsStore &defaults;
        Scheduler &scheduler;
        StatusPanelModel &model;
        std::unique_ptr<StatusItem> statusItem;
        QStringList arguments; // the whole command line, the program path included
        AppLanguage language = AppLanguage::english;
        // Asks the application to end; the shut-down then runs through applicationWillTerminate().
        std::function<void()> terminate;
        // The desktop's wish for less motion, asked again each time the panel opens; none: the
        // panel animates. Must outlive the delegate.
        MotionPreference *motion = nullptr;
    };

    // "--show-panel" waits this long between looks for a placed status item, at most 13 looks;
    // then the panel opens at the fall-back place.
    static constexpr double statusItemPlacementRetrySeconds = 0.25;
    static constexpr int lastStatusItemPlacementAttempt = 12;

    // `defaults`, `scheduler` and `model` must outlive the delegate.
    explicit AppDelegate(Collaborators collaborators, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Appends to the list: features start at launch and stop at shut-down in the order added.
    void addFeature(std::unique_ptr<Feature> feature);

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
    void updateStatusPresentation();
    void openUnifiedSettings();
    // The menu and the drop-down panel close, so that a window opened elsewhere is not covered.
    void closeTransientSurfaces();
    QMenu *settingsMenu() const { return settingsMenu_.get(); }
    QAction *settingsAction() const { return settingsAction_; }
    QAction *quitAction() const { return quitAction_; }

    // The drop-down panel, made on first use.
    StatusPanelController &panelController();
    // What the panel's buttons and rows ask of the application.
    StatusPanelCallbacks panelCallbacks();
    // The rows' actions; set before the panel is first made.
    void setRowActions(RowActions *actions);

    // The island, made on first use; it is also the settings window's screen choice. Its actions
    // are the panel's callbacks, so both surfaces do the same thing.
    IslandController &islandController();
    // Collapses the island when one was ever made; never makes one.
    void collapseIslandIfShown();
    IslandActions islandActions();
    // Whether this session can place the island: Wayland lets no client hang a window from the
    // top of the screen, so there the tray item (or its window) stands in for it.
    static bool islandCanBePlaced();

    void setPanelDisplayMode(PanelDisplayMode mode, bool reveal);
    void showPanelWhenStatusItemIsPlaced(int attempt);

    StatusPanelModel &panelModel() { return model_; }
    StatusItem &statusItem() { return *statusItem_; }
    const DisplayPreferences &preferences() const { return preferences_; }

Q_SIGNALS:
    // The panel asks for the current reset announcement to be opened.
    void resetAnnouncementRequested();
    // The panel's toolbar asks to turn keep-awake on or off, or the display off.
    void keepAwakeToggleRequested();
    void displaySleepRequested();
    // The settings menu or the panel asks for the settings window, once the panel is closed.
    void settingsWindowRequested();
    // The node-score window is asked for: the panel's toolbar or "--show-node-scores".
    void nodeScoresRequested();

private:
    std::optional<QRect> statusItemAnchor() const;
    bool hasArgument(const char *name) const;
    void setStatusItemToolTip(const QString &label, const QString &help);

    SettingsStore &defaults_;
    Scheduler &scheduler_;
    StatusPanelModel &model_;
    QStringList arguments_;
    std::function<void()> terminate_;

    AppLanguage language_;
    AppText text_;
    MotionPreference *motion_;
    std::unique_ptr<StatusItem> statusItem_;
    DisplayPreferences preferences_;
    BatteryStatusRenderer renderer_;
    std::unique_ptr<QMenu> settingsMenu_;
    std::unique_ptr<StatusPanelController> panelController_;
    QPointer<RowActions> rowActions_;
    std::unique_ptr<IslandController> islandController_;
    bool islandFallbackReported_ = false;

    QAction *settingsAction_ = nullptr;
    QAction *quitAction_ = nullptr;
    QString statusItemHelp_;
    QString statusItemLabel_;
    // What the status item was last given, so that an unchanged tool tip is not sent again.
    std::optional<std::pair<QString, QString>> shownToolTip_;
    // What the tray picture was last drawn from: the refresh asks every 15 s, and the picture
    // changes far less often than that.
    struct StatusPicture {
        BatteryStyle style;
        std::optional<int> percent;
        StatusIdentityMode identityMode;
        std::optional<QString> countdown;
        QuotaProvider provider;
        AppLanguage language;
        bool operator==(const StatusPicture &) const = default;
    };
    std::optional<StatusPicture> shownPicture_;
    std::unique_ptr<Timer> placementRetry_;
    bool launched_ = false;
    bool terminated_ = false;
    // Last, so that the features go first, while all they were given still exists.
    std::vector<std::unique_ptr<Feature>> features_;
};
