#pragma once

#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Settings/IslandDisplayOption.h"
#include "BrindleCore/Settings/SettingsActions.h"
#include "BrindleCore/Settings/SettingsState.h"
#include "BrindleUI/Display/DisplayPreferences.h"

#include <QObject>
#include <functional>
#include <memory>

class AppShell;
class IslandDisplayChoice;
class KeyMappingEditor;
class GestureEditor;
class RunningApplicationSource;
class InputToolsFeature;
class KeepAwakeFeature;
class LinkOpener;
class QuotaRefresher;
class StatusPanelModel;

// The settings window as part of the application: it makes the window's controller on first use,
// gives it the state of the live settings and the actions that change them, and keeps an open
// page current while the things it shows change. Main thread.
class SettingsFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // While the window is open, how often it looks again at the rights and tools it shows.
    static constexpr double permissionPollSeconds = 2.0;

    // What other areas offer the settings when they exist; an empty one leaves its row at its
    // default and its action doing nothing.
    struct Neighbours {
        std::function<bool()> launchAtLoginEnabled;
        std::function<bool()> launchAtLoginNeedsApproval;
        std::function<void(bool)> setLaunchAtLogin;
        // The island's screen choice, made when first asked for.
        std::function<IslandDisplayChoice &()> islandDisplay;
        std::function<void()> collapseIsland;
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
        AppShell &delegate;
        StatusPanelModel &model;
        KeepAwakeFeature &keepAwake;
        InputToolsFeature &inputTools;
        QuotaRefresher &quota;
        LinkOpener &links;
        // One scan of the Claude Code sessions, after the selected provider changed.
        std::function<void()> refreshClaudeSessions;
        // The build's version; empty when it cannot be known.
        QString version;
        // The gesture page's application picker lists these; none lists nothing.
        const RunningApplicationSource *runningApplications = nullptr;
        // The XDG data folders, in their order, where applications' desktop files are.
        QStringList applicationDataFolders;
        Neighbours neighbours;
    };

    explicit SettingsFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~SettingsFeature() override;

    // Installs the state and the actions, once.
    void start() override;
    // The window closes and its poll stops.
    void stop() override;

    SettingsWindowController &panelController();
    // The key-mapping rules' editor, page 3 of the window; made on first use.
    KeyMappingEditor &keyMappingEditor();
    // The gesture page, made with the window.
    GestureEditor *mouseGestureEditor() const { return mouseGestureEditor_.get(); }
    SettingsState state() const;
    SettingsActions actions();
    void configureUnifiedSettings();
    // The menu's "设置…": the panel and the island get out of the way, then the stored page opens.
    void openUnifiedSettings();
    // The guide's way to a tool's page.
    void showPage(SettingsPage page) { panelController().show(page); }

    // The version the about page shows: "unknown" when the build's cannot be had.
    static QString shownVersion(const QString &buildVersion);
    // The quota line: the panel's detail, or that the selected provider's quota is in step.
    static QString quotaStatus(const QString &detail, QuotaProvider provider);

private:
    void refreshVisiblePage();
    void windowVisibilityChanged(bool visible);
    // The island's screen choice, now listened to: a screen plugged in shows at once on an open page.
    IslandDisplayChoice *islandDisplay() const;

    SettingsStore &defaults_;
    Scheduler &scheduler_;
    AppShell &delegate_;
    StatusPanelModel &model_;
    KeepAwakeFeature &keepAwake_;
    InputToolsFeature &inputTools_;
    QuotaRefresher &quota_;
    LinkOpener &links_;
    std::function<void()> refreshClaudeSessions_;
    QString version_;
    Neighbours neighbours_;
    DisplayPreferences preferences_;
    std::unique_ptr<Timer> permissionPoll_;
    std::unique_ptr<KeyMappingEditor> keyMappingEditor_;
    const RunningApplicationSource *runningApplications_;
    QStringList applicationDataFolders_;
    // Before the window's controller, which must not outlive it.
    std::unique_ptr<GestureEditor> mouseGestureEditor_;
    std::unique_ptr<SettingsWindowController> panelController_;
    bool stopped_ = false;
};
