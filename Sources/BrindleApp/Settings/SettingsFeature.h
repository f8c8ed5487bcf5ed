#pragma once

#include "BrindleApp/Settings/Pages/StateSettingsPage.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Settings/IslandDisplayOption.h"
#include "BrindleCore/Settings/SettingsActions.h"
#include "BrindleCore/Settings/SettingsState.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Display/DisplayPreferences.h"
#include "BrindleUI/Display/PanelDisplayMode.h"

#include <QObject>
#include <functional>
#include <memory>

class IslandDisplayChoice;
class KeepAwakeFeature;
class LinkOpener;
class QuotaRefresher;
class StatusPanelModel;

// The settings window as part of the application: it makes the window on first use with the
// pages the features offer, and keeps its own pages current while the things they show change.
// Main thread.
class SettingsFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // What other areas offer the settings when they exist; an empty one leaves its row at its
    // default and its action doing nothing.
    struct Neighbours {
        std::function<bool()> launchAtLoginEnabled;
        std::function<bool()> launchAtLoginNeedsApproval;
        std::function<void(bool)> setLaunchAtLogin;
        // The island's screen choice, made when first asked for.
        std::function<IslandDisplayChoice &()> islandDisplay;
        std::function<void()> openNodeScores;
        std::function<void()> checkUpdates;
        std::function<void()> showOnboarding;
        // The window closed: the guide comes back when it sent the user here.
        std::function<void()> settingsClosed;
    };

    // Everything given must outlive the feature.
    struct Collaborators {
        SettingsStore &defaults;
        Scheduler &scheduler;
        AppText text;
        StatusPanelModel &model;
        KeepAwakeFeature &keepAwake;
        QuotaRefresher &quota;
        LinkOpener &links;
        // One scan of the Claude Code sessions, after the selected provider changed.
        std::function<void()> refreshClaudeSessions;
        // The build's version; empty when it cannot be known.
        QString version;
        Neighbours neighbours;
    };

    explicit SettingsFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~SettingsFeature() override;

    void start() override;
    // The window closes.
    void stop() override;
    QList<SettingsPageSource *> settingsPages() override;
    // The pages the window lists, every feature's; given before the window is first used.
    void setWindowPages(QList<SettingsPageSource *> pages);

    SettingsWindowController &panelController();
    SettingsState state() const;
    SettingsActions actions();
    // The menu's "设置…": the panel and the island get out of the way, then the stored page opens.
    void openUnifiedSettings();
    // Opens the window at `page`, which is stored as the one last chosen.
    void openPage(SettingsPage page);

    // The version the about page shows: "unknown" when the build's cannot be had.
    static QString shownVersion(const QString &buildVersion);
    // The quota line: the panel's detail, or that the selected provider's quota is in step.
    static QString quotaStatus(const QString &detail, QuotaProvider provider);

Q_SIGNALS:
    // The window is about to open: every other surface gets out of its way.
    void windowWillOpen();
    // The user chose where the quota lives: the island or the menu-bar panel.
    void panelDisplayModeChosen(PanelDisplayMode mode);
    // A choice that changes the status item's picture was made.
    void statusPresentationChanged();
    void quitRequested();

private:
    void refreshVisiblePage();
    // The island's screen choice, now listened to: a screen plugged in shows at once on an open page.
    IslandDisplayChoice *islandDisplay() const;

    SettingsStore &defaults_;
    Scheduler &scheduler_;
    AppText text_;
    StatusPanelModel &model_;
    KeepAwakeFeature &keepAwake_;
    QuotaRefresher &quota_;
    LinkOpener &links_;
    std::function<void()> refreshClaudeSessions_;
    QString version_;
    Neighbours neighbours_;
    DisplayPreferences preferences_;
    SettingsActions actions_;
    QList<SettingsPageSource *> windowPages_;
    // Before the window's controller, which must not outlive them.
    std::vector<std::unique_ptr<StateSettingsPage>> ownPages_;
    std::unique_ptr<SettingsWindowController> panelController_;
    bool stopped_ = false;
};
