#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/DisplaySession.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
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
class QAction;
class SettingsStore;
class StatusPanelModel;

// The tray application's shell: it owns the status item, its settings menu and the ordered list
// of features, runs the launch and the shut-down, and says what the status item and the menu ask
// for; the drop-down panel and the island are features that listen. The composition root builds
// it and everything it is given. Main thread only.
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
        // Whether the island can be placed: not under Wayland, where the status item stays.
        DisplaySession display;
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
    // Every feature's settings pages, in the order of the list.
    QList<SettingsPageSource *> settingsPages() const;

    const AppText &text() const { return text_; }
    AppLanguage language() const { return language_; }

    // Launching has finished: the launch sequence, once.
    void finishLaunching();
    // Another start of the application handed over its launch switches (none: a plain start):
    // what they ask for is shown here; with none, the drop-down (or the island, in its mode).
    void openForAnotherStart(const QStringList &switches);
    // The application is ending: the shut-down, once, whatever asked for it.
    void applicationWillTerminate();
    // The settings menu's quit: asks the application to end.
    void quit();

    // The status item and its settings menu.
    void handleStatusItemClick(StatusItemClick click, QPoint globalPosition);
    void configureSettingsMenu();
    void updateStatusPresentation();
    // The menu's or a surface's way to the settings window: the panel and the island close first.
    void openSettingsWindow();
    // The menu, the drop-down panel and the island close, so that a window opened elsewhere is not
    // covered.
    void closeTransientSurfaces();
    QMenu *settingsMenu() const { return settingsMenu_.get(); }
    QAction *settingsAction() const { return settingsAction_; }
    QAction *quitAction() const { return quitAction_; }

    // Stores the mode and shows the island or the status item for the mode stored, which stays
    // the old one when the settings file refuses the new. Wayland lets no client hang a window
    // from the top of the screen, so there the tray item (or its window) stands in.
    void setPanelDisplayMode(PanelDisplayMode wanted, bool reveal);
    void showPanelWhenStatusItemIsPlaced(int attempt);

    StatusPanelModel &panelModel() { return model_; }
    StatusItem &statusItem() { return *statusItem_; }

Q_SIGNALS:
    // The settings menu or a surface asks for the settings window, once the panel is closed.
    void settingsWindowRequested();
    // "--show-node-scores" asks for the node-score window.
    void nodeScoresRequested();
    // The drop-down panel opens under `anchor` (or at `cursor`), or closes when it is open.
    void panelToggleRequested(std::optional<QRect> anchor, QPoint cursor);
    void panelCloseRequested();
    // The drop-down panel opens, or stays open when it is.
    void panelShowRequested(std::optional<QRect> anchor, QPoint cursor);
    // The panel and the island close: a window is about to open over them.
    void surfacesClosing();
    // The island shows (opened at once when `expand`) or goes away.
    void islandWanted(bool shown, bool expand);

private:
    // As setPanelDisplayMode; a mode that is not the user's choice is kept for the run however the
    // settings file answers, and nobody is told.
    void placePanel(PanelDisplayMode wanted, bool reveal, bool usersChoice);
    std::optional<QRect> statusItemAnchor() const;
    bool hasArgument(const char *name) const;
    void setStatusItemToolTip(const QString &label, const QString &help);

    SettingsStore &defaults_;
    Scheduler &scheduler_;
    StatusPanelModel &model_;
    QStringList arguments_;
    std::function<void()> terminate_;
    DisplaySession display_;

    AppLanguage language_;
    AppText text_;
    std::unique_ptr<StatusItem> statusItem_;
    BatteryStatusRenderer renderer_;
    std::unique_ptr<QMenu> settingsMenu_;
    bool islandFallbackReported_ = false;
    // While this delegate stores the mode itself, and places the panel after.
    bool placingPanel_ = false;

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
