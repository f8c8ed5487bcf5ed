#pragma once

#include "BrindleApp/Claude/ClaudeUsageSource.h"
#include "BrindleApp/Codex/CodexRateLimitSource.h"
#include "BrindleApp/KeepAwake/KeepAwakeLocations.h"
#include "BrindleApp/NodeScore/NodeScoreEndpoints.h"
#include "BrindleApp/Quota/CodexSessionLogSource.h"
#include "BrindleApp/ResetCalendar/CodexResetMonitorSource.h"
#include "BrindleApp/Shell/AppDelegate.h"
#include "BrindleApp/Updates/UpdateFeature.h"
#include "BrindleCore/Foundation/DisplaySession.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/FolderTreeWatch.h"
#include "BrindleCore/Foundation/PrivilegedRunner.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "Platform/Input/FrontmostApplicationSource.h"
#include "Platform/Input/InputBackend.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Power/DisplayPower.h"
#include "Platform/Power/IdleInhibitor.h"
#include "Platform/StatusItem/StatusItem.h"
#include "Platform/SystemActions/SystemActionRunner.h"
#include "Platform/Workspace/LinkOpener.h"
#include "Platform/Workspace/RunningApplicationSource.h"
#include "Platform/Workspace/WindowActivator.h"

#include <functional>
#include <memory>

class ButtonHelpPresenter;
class IslandFeature;
class LaunchAtLoginController;
class RowActions;
class SettingsFeature;
class StatusPanelFeature;
class SurfaceActions;

// What the application talks to outside itself: the system's real ones, or a test's fakes.
struct Peers {
    // X11, Wayland or none: what the island, the hover help and the window tools may do.
    DisplaySession display;
    std::unique_ptr<StatusItem> statusItem;
    std::unique_ptr<CodexRateLimitSource> codexRateLimits;
    // The Codex tool's session logs, read when the live source keeps failing.
    std::unique_ptr<CodexSessionLogSource> codexSessionLogs;
    // The watches that spare the task tracker's listings of unchanged session folders; none: every
    // listing walks its whole tree.
    std::shared_ptr<FolderTreeWatch> sessionFolderWatch;
    std::unique_ptr<ClaudeUsageSource> claudeUsage;
    std::unique_ptr<CodexResetMonitorSource> resetMonitor;
    std::unique_ptr<NotificationCenter> notificationCenter;
    std::unique_ptr<LinkOpener> linkOpener;
    // The input tools: the devices and rights, the six system actions, the focused application.
    std::unique_ptr<InputBackend> input;
    std::unique_ptr<SystemActionRunner> systemActions;
    std::shared_ptr<FrontmostApplicationSource> applications;
    // The applications with windows, for the gesture page's picker, and where desktop files are.
    std::unique_ptr<RunningApplicationSource> runningApplications;
    QStringList applicationDataFolders;
    // Keep-awake: the root helper's files and programs and what runs them; display sleep: the idle
    // inhibitor held for running tasks and the screens' power.
    KeepAwakeLocations keepAwakeLocations;
    std::shared_ptr<ProcessRunner> keepAwakeRunner;
    // The one way anything here runs as root: installing the keep-awake helper and updating a
    // prefix only root may write.
    std::shared_ptr<PrivilegedRunner> privileged;
    std::unique_ptr<IdleInhibitor> idleInhibitor;
    std::unique_ptr<DisplayPower> displayPower;
    // The home and the variables everything is found under: the tools' folders and sessions, the
    // terminals, link handlers and tmux the rows start; the windows the rows bring forward, and
    // this program's path for starting it at login. None of them runs anything unless the user
    // asks.
    Environment environment;
    std::unique_ptr<WindowActivator> windows = std::make_unique<NoWindowActivator>();
    QString programPath;
    // The desktop's wish for less motion; none: the panel animates.
    std::unique_ptr<MotionPreference> motion;
    // The node-score history's folder and the services a node-score run measures.
    QString nodeScoreFolder;
    NodeScoreEndpoints nodeScoreEndpoints;
    // Self-update: the release check, the installer and the alerts. Optional: without them the
    // build has no update feature.
    std::unique_ptr<GitHubUpdateController> updateController;
    std::unique_ptr<AutomaticUpdateInstaller> updateInstaller;
    std::unique_ptr<UpdateAlerts> updateAlerts;
    bool hasUpdateSigningKey = false;
    QString updateOutcomeFile;

    // The real ones over this system and the user's home.
    static Peers ofSystem(const Environment &environment, Scheduler &scheduler, SettingsStore &defaults);
};

// The composition root: builds the panel model, the hover help, the delegate and every feature
// from the shared collaborators and the peers, and wires them together with signals. A new
// feature is one small block in the constructor: made with what it needs, then connected.
// Main thread only.
class Composition final {
public:
    struct Shared {
        SettingsStore &defaults;
        Scheduler &scheduler;
        QStringList arguments; // the whole command line, the program path included
        AppLanguage language = AppLanguage::english;
        // Asks the application to end.
        std::function<void()> terminate;
    };

    // Every peer must be given; `shared`'s store and scheduler must outlive the composition.
    Composition(Shared shared, Peers peers);
    ~Composition();

    AppDelegate &delegate() { return *delegate_; }
    StatusPanelModel &model() { return *model_; }
    // The rows' actions, for the panel and the island.
    RowActions &rowActions() { return *rowActions_; }
    // The start-at-login switch, for the settings window.
    LaunchAtLoginController &launchAtLogin() { return *launchAtLogin_; }
    SettingsFeature &settings() { return *settings_; }
    StatusPanelFeature &panel() { return *panel_; }
    IslandFeature &island() { return *island_; }
    // The about page's check button and update line; none when the build has no update feature.
    UpdateFeature *updates() { return updates_; }

private:
    // Appends a feature to the delegate's list and returns it for its wiring.
    template <typename F, typename... Arguments> F &add(Arguments &&...arguments) {
        auto feature = std::make_unique<F>(std::forward<Arguments>(arguments)...);
        F &added = *feature;
        delegate_->addFeature(std::move(feature));
        return added;
    }

    Peers peers_;
    std::unique_ptr<ButtonHelpPresenter> help_;
    std::unique_ptr<StatusPanelModel> model_;
    std::unique_ptr<RowActions> rowActions_;
    std::unique_ptr<SurfaceActions> surfaceActions_; // held by the panel's and the island's views
    std::unique_ptr<LaunchAtLoginController> launchAtLogin_;
    UpdateFeature *updates_ = nullptr;
    std::unique_ptr<AppDelegate> delegate_; // last: the features let go of the rest first
    SettingsFeature *settings_ = nullptr;   // the delegate's features, as the tests reach them
    StatusPanelFeature *panel_ = nullptr;
    IslandFeature *island_ = nullptr;
};
