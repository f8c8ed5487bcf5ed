#include "BrindleApp/Shell/Composition.h"

#include "BrindleApp/Claude/ClaudeUsageController.h"
#include "BrindleApp/Codex/CodexAppServerFeature.h"
#include "BrindleApp/Codex/CodexRateLimitController.h"
#include "BrindleApp/InputTools/InputPermissionDialog.h"
#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Island/IslandFeature.h"
#include "BrindleApp/KeepAwake/KeepAwakeFeature.h"
#include "BrindleApp/LaunchAtLogin/LaunchAtLoginController.h"
#include "BrindleApp/NodeScore/NodeScoreFeature.h"
#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"
#include "BrindleApp/Panel/DesktopMotionPreference.h"
#include "BrindleApp/Panel/StatusPanelFeature.h"
#include "BrindleApp/Quota/QuotaRefreshFeature.h"
#include "BrindleApp/Quota/SessionLogQuotaSource.h"
#include "BrindleApp/ResetCalendar/CodexResetMonitorController.h"
#include "BrindleApp/ResetCalendar/ResetCalendarFeature.h"
#include "BrindleApp/RowActions/MessageBoxPrompts.h"
#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleApp/Settings/SettingsFeature.h"
#include "BrindleApp/Spine/StartMode.h"
#include "BrindleApp/Tasks/TaskTrackingFeature.h"
#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/ProcessRunner.h"
#include "BrindleCore/InputTools/SystemActionTexts.h"
#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "BrindleCore/Updates/ReleaseSettings.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"
#include "BrindleUpdate/SignatureCheck.h"
#include "Platform/Linux/DesktopColorScheme.h"
#include "Platform/Linux/DesktopLinkOpener.h"
#include "Platform/Linux/DesktopSystemActionRunner.h"
#include "Platform/Linux/DetachedCommandLauncher.h"
#include "Platform/Linux/EvdevInputBackend.h"
#include "Platform/Linux/ExecutableCheck.h"
#include "Platform/Linux/FreedesktopNotificationCenter.h"
#include "Platform/Linux/InotifyFolderChangeSource.h"
#include "Platform/Linux/LinuxDisplayPower.h"
#include "Platform/Linux/SessionSleepInhibitor.h"
#include "Platform/Linux/TrayHostFollowingStatusItem.h"
#include "Platform/Linux/TrayStatusItem.h"
#include "Platform/Linux/WindowStatusItem.h"
#include "Platform/Linux/X11ApplicationSource.h"
#include "Platform/Linux/X11RunningApplications.h"
#include "Platform/Linux/X11WindowActivator.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The desktop's runner with the launcher it starts its commands through.
class OwningDesktopSystemActionRunner final : public SystemActionRunner {
public:
    // PATH falls back to an empty string when it is absent, and the launcher also gets the X11
    // display, if there is one. runner_ is given a reference to launcher_, which works only
    // because launcher_ is declared first and is therefore already built when runner_ is
    // constructed.
    OwningDesktopSystemActionRunner(const Environment &environment, const DisplaySession &display,
                                    DisplayPower &displayPower)
        : launcher_(QDBusConnection::sessionBus(), environment.value(QStringLiteral("PATH")).value_or(QString()),
                    display.x11Display()),
          runner_(desktopKind(environment), launcher_, displayPower) {}
    void run(const SystemGestureAction::Definition &action) override { runner_.run(action); }
    void setOnUnavailable(UnavailableHandler handler) override { runner_.setOnUnavailable(std::move(handler)); }

private:
    // Must stay declared before runner_: members are built in declaration order and destroyed in
    // reverse, so the launcher exists for the runner's whole life.
    DetachedCommandLauncher launcher_;
    DesktopSystemActionRunner runner_;
};
} // namespace

// Only X11 lets one program bring another's window forward.
static std::unique_ptr<WindowActivator> windowActivator(const DisplaySession &session) {
    // With no X11 display, or when the connection to it fails, the caller gets a
    // NoWindowActivator, so there is always an activator to call.
    const auto display = session.x11Display();
    if (!display) return std::make_unique<NoWindowActivator>();
    auto activator = std::make_unique<X11WindowActivator>(*display);
    if (!activator->isConnected()) return std::make_unique<NoWindowActivator>();
    return activator;
}

// The user's data folder first, then the system's, as XDG orders them.
static QStringList xdgDataFolders(const Environment &environment) {
    // The data home always comes first. XDG_DATA_DIRS is replaced by the default only when the
    // environment gives it no value. Empty and relative entries are dropped:
    // "/opt/share::share:/usr/share" adds /opt/share and /usr/share.
    QStringList dataFolders{environment.dataHome()};
    const QString dataDirs =
        environment.value(QStringLiteral("XDG_DATA_DIRS")).value_or(QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : dataDirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder)) dataFolders.append(folder);
    return dataFolders;
}

// Only X11 tells other programs' windows; under Wayland and without a display the list is empty.
static std::unique_ptr<RunningApplicationSource> windowApplications(const Environment &environment,
                                                                    const DisplaySession &session) {
    // The same fall-back as windowActivator: no display, or a source that cannot list
    // applications, gives the empty NoRunningApplicationSource.
    const auto display = session.x11Display();
    if (!display) return std::make_unique<NoRunningApplicationSource>();
    auto source =
        std::make_unique<X11RunningApplications>(*display, xdgDataFolders(environment), AppIdentity::brandName());
    if (!source->canListApplications()) return std::make_unique<NoRunningApplicationSource>();
    return source;
}

// X11 tells the focused application; under Wayland (XWayland's answer would cover only its own
// windows) and without a display it is unknown.
static std::unique_ptr<FrontmostApplicationSource> applicationSource(const Environment &environment,
                                                                     const DisplaySession &session) {
    const auto display = session.x11Display();
    if (!display) return std::make_unique<UnknownApplications>();
    // The source is given the same XDG data folders that windowApplications uses.
    auto source = std::make_unique<X11ApplicationSource>(*display, xdgDataFolders(environment));
    if (!source->isConnected()) return std::make_unique<UnknownApplications>();
    return source;
}

// The icon `make install` puts in the hicolor theme, under any size, in any data folder.
static bool iconInstalled(const QString &name, const QStringList &dataFolders) {
    // Every subfolder of icons/hicolor counts as a size, so the check covers scalable as well as
    // fixed sizes. For the folder /usr/share and the size 48x48, it looks for
    // /usr/share/icons/hicolor/48x48/apps/<name>.svg and then .png. The first file found ends the
    // search.
    for (const QString &folder : dataFolders) {
        const QDir theme(folder + QStringLiteral("/icons/hicolor"));
        for (const QString &size : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const char *suffix : {".svg", ".png"})
                if (QFileInfo::exists(theme.filePath(size + QStringLiteral("/apps/") + name + QLatin1String(suffix))))
                    return true;
    }
    return false;
}

// What the tray icon's ink follows: the desktop's word on whether its panels are dark.
static std::shared_ptr<DesktopColorScheme> colorScheme(const Environment &environment) {
    // The variable is upper-cased and split on ':', so a value such as "ubuntu:gnome" still
    // matches GNOME. When it is absent, both flags stay false.
    const QStringList desktops = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                                     .value_or(QString())
                                     .toUpper()
                                     .split(u':', Qt::SkipEmptyParts);
    DesktopColorScheme::Desktop desktop;
    desktop.xfce = desktops.contains(QStringLiteral("XFCE"));
    desktop.gnome = desktops.contains(QStringLiteral("GNOME"));
    // gsettings is looked up only in the PATH that the environment gives; a program that is not
    // found leaves desktop.gsettings unset.
    const QString gsettings = QStandardPaths::findExecutable(
        QStringLiteral("gsettings"),
        environment.value(QStringLiteral("PATH")).value_or(QString()).split(u':', Qt::SkipEmptyParts));
    if (!gsettings.isEmpty()) desktop.gsettings = gsettings;
    return std::make_shared<DesktopColorScheme>(QDBusConnection::sessionBus(), desktop);
}

// The installed theme icon is preferred, named by the bundle identifier; only when no hicolor
// folder holds it does the notification carry the built-in resource image.
static FreedesktopNotificationCenter::ApplicationIcon notificationIcon(const Environment &environment) {
    FreedesktopNotificationCenter::ApplicationIcon icon;
    if (iconInstalled(AppIdentity::bundleIdentifier(), xdgDataFolders(environment)))
        icon.themeName = AppIdentity::bundleIdentifier();
    else
        icon.image = QImage(QStringLiteral(":/brindle/varnel-icon.png"));
    return icon;
}

Peers Peers::ofSystem(const Environment &environment, Scheduler &scheduler, SettingsStore &defaults) {
    // One clock, shared by the Claude CLI client and the Claude usage controller below.
    const auto clock = std::make_shared<SystemClock>();
    Peers peers;
    peers.display = DisplaySession::of(environment, QGuiApplication::platformName());
    // The status item switches between two kinds as the tray host comes and goes: the factory
    // makes a TrayStatusItem when inTray is true, and a WindowStatusItem otherwise. The colour
    // scheme is worked out once, here, and every tray item the factory makes shares it.
    peers.statusItem = std::make_unique<TrayHostFollowingStatusItem>(
        QDBusConnection::sessionBus(), [scheme = colorScheme(environment)](bool inTray) -> std::unique_ptr<StatusItem> {
            if (inTray) return std::make_unique<TrayStatusItem>(scheme);
            return std::make_unique<WindowStatusItem>();
        });
    // The same controller is handed both to the quota refresh and to CodexAppServerFeature in the
    // constructor.
    peers.codexRateLimits = std::make_unique<CodexRateLimitController>(environment, scheduler);
    // One watch for every listing of the session folders: the tracker's and the quota fall-back's.
    peers.sessionFolderWatch = std::make_shared<FolderTreeWatch>(std::make_unique<InotifyFolderChangeSource>());
    peers.codexSessionLogs = std::make_unique<SessionLogQuotaSource>(environment, peers.sessionFolderWatch);
    peers.claudeUsage = std::make_unique<ClaudeUsageController>(
        ClaudeCLIUsageClient(std::make_shared<QProcessRunner>(), environment, clock),
        ClaudeDesktopUsageStore(ClaudeCLIUsageClient::homeFolder(environment)), clock);
    peers.resetMonitor = std::make_unique<CodexResetMonitorController>(scheduler);
    peers.notificationCenter = std::make_unique<FreedesktopNotificationCenter>(
        QDBusConnection::sessionBus(), AppIdentity::brandName(), notificationIcon(environment));
    peers.linkOpener = std::make_unique<DesktopLinkOpener>();
    // Virtual input devices are another program's; the user names those the router may take.
    peers.input = std::make_unique<EvdevInputBackend>(QStringLiteral("/dev/input"), QStringLiteral("/dev/uinput"),
                                                      environment.value(QStringLiteral("BRINDLE_VIRTUAL_INPUT_DEVICES"))
                                                          .value_or(QString())
                                                          .split(u',', Qt::SkipEmptyParts));
    peers.applications = applicationSource(environment, peers.display);
    peers.runningApplications = windowApplications(environment, peers.display);
    peers.applicationDataFolders = xdgDataFolders(environment);
    // The keep-awake locations, like programPath and the update locations, are derived from the
    // running program's own path.
    peers.keepAwakeLocations = KeepAwakeLocations::system(QCoreApplication::applicationFilePath());
    peers.keepAwakeRunner = std::make_shared<QProcessRunner>();
    // One privileged runner, wrapping a process runner, is shared by KeepAwakeFeature and the
    // update installer.
    peers.privileged = std::make_shared<PkexecRunner>(std::make_shared<QProcessRunner>());
    peers.idleInhibitor =
        SessionSleepInhibitor::withLogind(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    // reset takes ownership of what LinuxDisplayPower::system returns. When there is no X11
    // display, it is given an empty display name.
    peers.displayPower.reset(LinuxDisplayPower::system(peers.display.x11Display().value_or(QString())));
    // Needs displayPower to be set first, as it holds a reference to *peers.displayPower.
    peers.systemActions =
        std::make_unique<OwningDesktopSystemActionRunner>(environment, peers.display, *peers.displayPower);
    // Composition's constructor takes its environment from this field, not from the caller.
    peers.environment = environment;
    peers.windows = windowActivator(peers.display);
    peers.programPath = QCoreApplication::applicationFilePath();
    // The same PATH-only lookup as in colorScheme; when it is not found, the motion preference
    // gets nullopt instead of an empty path.
    const QString gsettings = QStandardPaths::findExecutable(
        QStringLiteral("gsettings"),
        environment.value(QStringLiteral("PATH")).value_or(QString()).split(u':', Qt::SkipEmptyParts));
    peers.motion =
        std::make_unique<DesktopMotionPreference>(gsettings.isEmpty() ? std::nullopt : std::optional(gsettings));
    // The constructor treats an empty folder here as a missing peer and stops.
    peers.nodeScoreFolder = environment.appDataFolder();
    peers.nodeScoreEndpoints = NodeScoreEndpoints::standard();

    const ReleaseSettings releases = ReleaseSettings::standard();
    // With no built-in key, the key is empty and hasUpdateSigningKey is false. That flag later
    // hides the updates on the settings page and is passed to UpdateFeature.
    const QByteArray key = SignatureCheck::builtInPublicKey().value_or(QByteArray());
    peers.hasUpdateSigningKey = !key.isEmpty();
    peers.updateController = std::make_unique<GitHubUpdateController>(defaults, scheduler, releases);
    // The outcome file is kept separately, because UpdateFeature is given it directly in the
    // constructor.
    const auto locations = UpdateInstallLocations::of(QCoreApplication::applicationFilePath(), QDir::tempPath(),
                                                      environment.appDataFolder());
    peers.updateOutcomeFile = locations.outcomeFile;
    peers.updateInstaller = std::make_unique<AutomaticUpdateInstaller>(AutomaticUpdateInstaller::Collaborators{
        releases,
        key,
        locations,
        QCoreApplication::applicationPid(),
        [](const QString &program, const QStringList &arguments) {
            // Returns only whether the detached process could be started; it does not wait for it.
            return QProcess::startDetached(program, arguments);
        },
        peers.privileged,
        [](const QString &program) { return ExecutableCheck::isTrustedExecutable(program, 0); },
        {}});
    peers.updateAlerts = std::make_unique<MessageBoxUpdateAlerts>();
    return peers;
}

// Stops the program if any required peer is missing. The motion preference, the
// running-application list and the three update peers are not checked: the update feature is added
// below only when all three update peers are present.
Composition::Composition(Shared shared, Peers peers) : peers_(std::move(peers)) {
    if (!peers_.statusItem || !peers_.codexRateLimits || !peers_.codexSessionLogs || !peers_.claudeUsage ||
        !peers_.resetMonitor || !peers_.notificationCenter || !peers_.linkOpener || !peers_.input ||
        !peers_.systemActions || !peers_.applications || !peers_.keepAwakeRunner || !peers_.privileged ||
        !peers_.idleInhibitor || !peers_.displayPower || !peers_.windows || peers_.nodeScoreFolder.isEmpty())
        qFatal("The composition root was given an empty peer.");

    SettingsStore &defaults = shared.defaults;
    Scheduler &scheduler = shared.scheduler;
    const Environment &environment = peers_.environment;
    // Passed to the guide as forced, further down.
    const bool guideAsked = CommandLine::contains(shared.arguments, QStringLiteral("--show-onboarding"));
    // Every window's hover help, on the application's clock and the session's pointer.
    help_ = std::make_unique<ButtonHelpPresenter>(scheduler, ButtonHelpPresenter::systemPointer(peers_.display));
    // Made current before any window is built, so that every window made below finds it.
    help_->makeCurrent();
    model_ = std::make_unique<StatusPanelModel>(defaults, scheduler);
    // The status item is moved into the delegate, so peers_.statusItem is empty from here on.
    delegate_ = std::make_unique<AppDelegate>(
        AppDelegate::Collaborators{defaults, scheduler, *model_, std::move(peers_.statusItem), shared.arguments,
                                   shared.language, shared.terminate, peers_.display});
    AppDelegate &delegate = *delegate_;
    const AppText &text = delegate.text();
    // A gesture or key whose system action did nothing says so instead of passing for done.
    peers_.systemActions->setOnUnavailable(
        [center = peers_.notificationCenter.get(), language = shared.language](const auto &action) {
            // The notification id is "systemAction." followed by the action's id, so each action
            // has one fixed id. The notice's text comes from SystemActionTexts in the shell's
            // language.
            const SystemActionTexts::Notice notice = SystemActionTexts::unavailable(action, language);
            center->add(UserNotification{QStringLiteral("systemAction.") + action.id, notice.title, notice.body,
                                         std::nullopt, QString()});
        });
    // Captures the delegate by reference; the helper is used only within this constructor, while
    // the delegate lives on in delegate_.
    const auto closesSurfaces = [&delegate](auto *sender, auto signal) {
        QObject::connect(sender, signal, &delegate, &AppDelegate::closeTransientSurfaces);
    };

    // The features, in launch and shut-down order. Keep-awake goes first, so that at shut-down
    // the machine is let go to sleep before anything else ends.
    auto &keepAwake = add<KeepAwakeFeature>(KeepAwakeFeature::Collaborators{.locations = peers_.keepAwakeLocations,
                                                                            .settings = defaults,
                                                                            .scheduler = scheduler,
                                                                            .runner = peers_.keepAwakeRunner,
                                                                            .privileged = peers_.privileged,
                                                                            .language = shared.language,
                                                                            .inhibitor = *peers_.idleInhibitor,
                                                                            .display = *peers_.displayPower,
                                                                            .model = *model_});
    closesSurfaces(&keepAwake, &KeepAwakeFeature::surfacesShouldClose);

    auto &quota = add<QuotaRefreshFeature>(QuotaRefreshFeature::Collaborators{.codex = *peers_.codexRateLimits,
                                                                              .sessionLogs = *peers_.codexSessionLogs,
                                                                              .claude = *peers_.claudeUsage,
                                                                              .model = *model_,
                                                                              .defaults = defaults,
                                                                              .center = *peers_.notificationCenter,
                                                                              .text = text,
                                                                              .scheduler = scheduler});
    // Each reading shown asks the delegate to redraw. updateStatusPresentation returns early when
    // the picture inputs have not changed, so a reading with the same values costs no redraw.
    QObject::connect(&quota, &QuotaRefreshFeature::readingShown, &delegate, &AppDelegate::updateStatusPresentation);

    auto &calendar = add<ResetCalendarFeature>(ResetCalendarFeature::Collaborators{.monitor = *peers_.resetMonitor,
                                                                                   .model = *model_,
                                                                                   .defaults = defaults,
                                                                                   .center = *peers_.notificationCenter,
                                                                                   .opener = *peers_.linkOpener,
                                                                                   .scheduler = scheduler,
                                                                                   .text = text});
    closesSurfaces(&calendar, &ResetCalendarFeature::announcementWillOpen);

    // Given the same CodexRateLimitController that the quota feature reads from.
    add<CodexAppServerFeature>(*peers_.codexRateLimits);

    auto &tasks =
        add<TaskTrackingFeature>(TaskTrackingFeature::Collaborators{.environment = environment,
                                                                    .defaults = defaults,
                                                                    .model = *model_,
                                                                    .center = *peers_.notificationCenter,
                                                                    .text = text,
                                                                    .clock = scheduler,
                                                                    .sessionFolderWatch = peers_.sessionFolderWatch});
    // Tasks are refreshed on three triggers: when the quota feature says they are due, when
    // keep-awake asks for them, and when the provider changes (connected below). Their
    // running-task report goes back to keep-awake.
    QObject::connect(&quota, &QuotaRefreshFeature::tasksAndSessionsDue, &tasks, &TaskTrackingFeature::refresh);
    QObject::connect(&tasks, &TaskTrackingFeature::runningTasksReported, &keepAwake,
                     &KeepAwakeFeature::updateRunningTasks);
    QObject::connect(&keepAwake, &KeepAwakeFeature::tasksRefreshWanted, &tasks, &TaskTrackingFeature::refresh);

    // The lock-folder reader sits in a shared pointer held by the lambda, so each call reads the
    // ownership afresh from the same reader. The prompts are message boxes in the shell's text.
    rowActions_ = std::make_unique<RowActions>(RowActions::Collaborators{
        environment, &defaults, model_.get(),
        [owners = std::make_shared<const SessionOwnershipReader>(
             SessionOwnershipReader::defaultLockFolder(environment))] { return owners->read(); },
        peers_.linkOpener.get(), peers_.windows.get(), std::make_shared<QProcessRunner>(),
        std::make_unique<MessageBoxPrompts>(text), text});
    RowActions &rows = *rowActions_;
    // The archive and clear requests raised by row actions are carried out by the task tracker.
    QObject::connect(&rows, &RowActions::archiveCompletedTasksRequested, &tasks,
                     &TaskTrackingFeature::archiveCompletedTasks);
    QObject::connect(&rows, &RowActions::clearEndedDesktopThreadsRequested, &tasks,
                     &TaskTrackingFeature::clearEndedDesktopThreads);
    QObject::connect(&rows, &RowActions::archiveTaskRequested, &tasks, &TaskTrackingFeature::archiveTask);

    // What the panel and the island ask for, one wiring for both.
    surfaceActions_ = std::make_unique<SurfaceActions>(&rows);
    SurfaceActions &surface = *surfaceActions_;
    // Hands the SurfaceActions object to the row actions.
    rows.answer(surface);
    // openSettingsWindow first emits surfacesClosing and then settingsWindowRequested, so the
    // panel and the island close before SettingsFeature opens the window.
    QObject::connect(&surface, &SurfaceActions::settingsRequested, &delegate, &AppDelegate::openSettingsWindow);
    QObject::connect(&surface, &SurfaceActions::resetAnnouncementRequested, &calendar,
                     &ResetCalendarFeature::openCurrentAnnouncement);
    QObject::connect(&surface, &SurfaceActions::keepAwakeToggleRequested, &keepAwake,
                     &KeepAwakeFeature::toggleKeepAwake);
    QObject::connect(&surface, &SurfaceActions::displaySleepRequested, &keepAwake,
                     &KeepAwakeFeature::startDisplaySleep);
    // Connected before the node-score show at the end of the constructor. Slots of a direct
    // connection run in the order they were connected, so the surfaces close before the window
    // appears.
    closesSurfaces(&surface, &SurfaceActions::nodeScoresRequested);

    auto &panel = add<StatusPanelFeature>(StatusPanelFeature::Collaborators{
        .model = *model_, .scheduler = scheduler, .text = text, .actions = surface, .motion = peers_.motion.get()});
    // Kept as a plain pointer to the feature that add returned.
    panel_ = &panel;
    // toggle, show and close are chosen by the delegate: a left click or a reveal sends toggle,
    // another start sends show, and a right click or a new display mode sends close.
    QObject::connect(&delegate, &AppDelegate::panelToggleRequested, &panel, &StatusPanelFeature::toggle);
    QObject::connect(&delegate, &AppDelegate::panelShowRequested, &panel, &StatusPanelFeature::show);
    QObject::connect(&delegate, &AppDelegate::panelCloseRequested, &panel, &StatusPanelFeature::close);
    // Both the delegate's surfacesClosing and the row actions' aboutToOpen close the panel.
    QObject::connect(&delegate, &AppDelegate::surfacesClosing, &panel, &StatusPanelFeature::close);
    // The panel goes first, so that the terminal or the app comes forward over nothing.
    QObject::connect(&rows, &RowActions::aboutToOpen, &panel, &StatusPanelFeature::close);

    auto &island = add<IslandFeature>(IslandFeature::Collaborators{
        .model = *model_, .text = text, .actions = surface, .scheduler = scheduler, .motion = peers_.motion.get()});
    island_ = &island;
    // islandWanted carries whether the island is shown and whether it opens at once. When the
    // delegate falls back to the tray item, it sends false.
    QObject::connect(&delegate, &AppDelegate::islandWanted, &island, &IslandFeature::setShown);
    // The island is collapsed, not hidden, when a window is about to open or a row action is about
    // to bring something forward.
    QObject::connect(&delegate, &AppDelegate::surfacesClosing, &island, &IslandFeature::collapse);
    QObject::connect(&rows, &RowActions::aboutToOpen, &island, &IslandFeature::collapse);

    // Not added as a feature: Composition owns it through launchAtLogin_ and hands it to
    // SettingsFeature by reference. Each alert is shown through a new MessageBoxPrompts built from
    // the captured text.
    launchAtLogin_ = std::make_unique<LaunchAtLoginController>(
        LaunchAtLoginController::Collaborators{AutostartEntry(environment.configHome(), peers_.programPath), text,
                                               [text](const QString &message, const QString &informativeText) {
                                                   MessageBoxPrompts(text).showAlert(message, informativeText);
                                               }});
    closesSurfaces(launchAtLogin_.get(), &LaunchAtLoginController::alertWillShow);

    auto &inputTools = add<InputToolsFeature>(InputToolsFeature::Collaborators{.defaults = defaults,
                                                                               .scheduler = scheduler,
                                                                               .backend = *peers_.input,
                                                                               .systemActions = *peers_.systemActions,
                                                                               .applications = peers_.applications});
    // The settings page gets the running-application list and the data folders, which the feature
    // itself does not need.
    inputTools.setPageCollaborators({text, peers_.runningApplications.get(), peers_.applicationDataFolders});
    // The delegate is only the connection's context object: the dialog is shown in the shell's
    // text whenever input permission is needed.
    QObject::connect(&inputTools, &InputToolsFeature::permissionNeeded, &delegate,
                     [&text](InputPermissionState state) { InputPermissionDialog::show(state, text); });

    // Made with the rest, so that the history is read at launch.
    auto &nodeScores = add<NodeScoreFeature>(peers_.nodeScoreFolder, scheduler, peers_.nodeScoreEndpoints, environment,
                                             shared.language);
    QObject::connect(&delegate, &AppDelegate::nodeScoresRequested, &nodeScores, &NodeScoreFeature::show);
    QObject::connect(&surface, &SurfaceActions::nodeScoresRequested, &nodeScores, &NodeScoreFeature::show);

    // Without a controller, an installer and an alert presenter, there is no UpdateFeature,
    // updates_ stays null, and the settings window's update check below is left unconnected.
    if (peers_.updateController && peers_.updateInstaller && peers_.updateAlerts) {
        auto &updates = add<UpdateFeature>(UpdateFeature::Collaborators{
            defaults, scheduler, *peers_.updateController, *peers_.updateInstaller, *peers_.updateAlerts,
            *peers_.linkOpener, shared.language, SemanticVersion::parse(AppIdentity::version()),
            peers_.hasUpdateSigningKey, peers_.updateOutcomeFile, shared.terminate});
        closesSurfaces(&updates, &UpdateFeature::alertWillShow);
        updates_ = &updates;
    }

    // The guide drives the input tools and shows the same permission dialog as above. forced comes
    // from --show-onboarding.
    auto &guide = add<OnboardingGuideFeature>(OnboardingGuideFeature::Collaborators{
        .defaults = defaults,
        .scheduler = scheduler,
        .inputTools = inputTools,
        .showPermissionHelp = [&text](InputPermissionState state) { InputPermissionDialog::show(state, text); },
        .forced = guideAsked});
    // The guide is told whenever the input tools change.
    QObject::connect(&inputTools, &InputToolsFeature::toolsChanged, &guide, &OnboardingGuideFeature::inputToolsChanged);

    // Last: its window lists every page the features above offer.
    settings_ = &add<SettingsFeature>(SettingsFeature::Collaborators{.defaults = defaults,
                                                                     .text = text,
                                                                     .display = model_->displaySettings(),
                                                                     .launchAtLogin = *launchAtLogin_,
                                                                     .islandScreens = island.screens(),
                                                                     .version = AppIdentity::version(),
                                                                     .offersGuide = true,
                                                                     .updatesOffered = peers_.hasUpdateSigningKey});
    SettingsFeature &settings = *settings_;
    // The page list is taken once, here, from the features that exist at this point; a feature
    // added after this line would not appear in the window.
    settings.setWindowPages(delegate.settingsPages());
    // The settings window opens on the delegate's request, and a page is opened on the guide's
    // request. When the window closes, the guide resumes.
    QObject::connect(&delegate, &AppDelegate::settingsWindowRequested, &settings, &SettingsFeature::openSettingsWindow);
    QObject::connect(&guide, &OnboardingGuideFeature::settingsPageRequested, &settings, &SettingsFeature::openPage);
    QObject::connect(&settings, &SettingsFeature::windowClosed, &guide, &OnboardingGuideFeature::resumeAfterSettings);
    QObject::connect(&settings, &SettingsFeature::guideRequested, &guide, &OnboardingGuideFeature::show);
    QObject::connect(&settings, &SettingsFeature::nodeScoresRequested, &nodeScores, &NodeScoreFeature::show);
    // Manual update checks are connected only when the update feature exists.
    if (updates_)
        QObject::connect(&settings, &SettingsFeature::updateCheckRequested, updates_,
                         &UpdateFeature::checkForUpdatesManually);
    // The island collapses with the other transient surfaces.
    QObject::connect(&settings, &SettingsFeature::windowWillOpen, &delegate, &AppDelegate::closeTransientSurfaces);
    // The settings window's quit goes through the delegate, which calls the terminate function it
    // was given, if there is one.
    QObject::connect(&settings, &SettingsFeature::quitRequested, &delegate, &AppDelegate::quit);
    // Another provider: the status item shows its quota, and Claude's sessions are read for it.
    QObject::connect(model_.get(), &StatusPanelModel::quotaProviderChanged, &delegate,
                     &AppDelegate::updateStatusPresentation);
    QObject::connect(model_.get(), &StatusPanelModel::quotaProviderChanged, &tasks, &TaskTrackingFeature::refresh);
    // The quota feature is the context object, so the connection ends with it. The link opener is
    // captured as a raw pointer owned by peers_.
    QObject::connect(&quota, &QuotaRefreshFeature::resetCalendarRequested, &quota,
                     [links = peers_.linkOpener.get()] { links->open(CodexResetFeed::calendarURL()); });
}

Composition::~Composition() = default;
