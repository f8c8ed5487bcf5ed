#include "BrindleApp/Settings/SettingsFeature.h"

#include "BrindleApp/InputTools/InputPermissionDialog.h"
#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/KeepAwake/KeepAwakeFeature.h"
#include "BrindleApp/Notifications/LinkOpener.h"
#include "BrindleApp/Refresh/QuotaRefresher.h"
#include "BrindleApp/RuleEditors/GestureEditor.h"
#include "BrindleApp/RuleEditors/KeyMapping/KeyMappingEditor.h"
#include "BrindleApp/Spine/AppShell.h"
#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "BrindleUI/Display/BatteryStyle.h"
#include "BrindleUI/Display/StatusIdentityMode.h"
#include "BrindleUI/Island/IslandDisplayChoice.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Views/AppWindow.h"

#include <QAction>
#include <QPointer>
#include <algorithm>

namespace {

template <typename Cases, typename Value> int positionIn(const Cases &cases, Value value) {
    const auto found = std::find(cases.begin(), cases.end(), value);
    return found == cases.end() ? 0 : int(found - cases.begin());
}

} // namespace

SettingsFeature::SettingsFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), scheduler_(collaborators.scheduler),
      delegate_(collaborators.delegate), model_(collaborators.model), keepAwake_(collaborators.keepAwake),
      inputTools_(collaborators.inputTools), quota_(collaborators.quota), links_(collaborators.links),
      refreshClaudeSessions_(std::move(collaborators.refreshClaudeSessions)),
      version_(shownVersion(collaborators.version)), neighbours_(std::move(collaborators.neighbours)),
      preferences_(collaborators.defaults), runningApplications_(collaborators.runningApplications),
      applicationDataFolders_(std::move(collaborators.applicationDataFolders)) {
    permissionPoll_ = collaborators.scheduler.makeTimer([this] { refreshVisiblePage(); });
}

SettingsFeature::~SettingsFeature() = default;

QString SettingsFeature::shownVersion(const QString &buildVersion) {
    const QString trimmed = buildVersion.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
}

QString SettingsFeature::quotaStatus(const QString &detail, QuotaProvider provider) {
    if (!detail.isEmpty()) return detail;
    return (provider == QuotaProvider::claude ? QStringLiteral("Claude") : QStringLiteral("Codex")) +
           QStringLiteral(" 额度已同步。");
}

void SettingsFeature::start() { configureUnifiedSettings(); }

void SettingsFeature::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (permissionPoll_->isActive()) permissionPoll_->stop();
    if (panelController_ && panelController_->isShown()) panelController_->window()->close();
}

SettingsWindowController &SettingsFeature::panelController() {
    if (!panelController_) {
        ScrollReversalTool scroll;
        scroll.isEnabled = [this] {
            return defaults_.boolValue(QString::fromLatin1(InputToolsFeature::scrollReversalKey));
        };
        scroll.isTrusted = [this] { return inputTools_.permissions().granted(); };
        scroll.isRunning = [this] { return inputTools_.isScrollReversalRunning(); };
        scroll.startIfPermitted = [this] { inputTools_.refreshControllers(); };
        scroll.requestTrust = [this] {
            InputPermissionDialog::show(inputTools_.permissions(), delegate_.text(),
                                        panelController_ ? panelController_->window() : nullptr);
        };
        static const NoRunningApplicationSource noApplications;
        MouseGestureTool gestures;
        gestures.reloadConfiguration = [this] { inputTools_.reloadGestureConfiguration(); };
        gestures.isTrusted = [this] { return inputTools_.permissions().granted(); };
        gestures.openInputRightsSettings = [this] {
            InputPermissionDialog::show(inputTools_.permissions(), delegate_.text(),
                                        panelController_ ? panelController_->window() : nullptr);
        };
        mouseGestureEditor_ = std::make_unique<GestureEditor>(
            defaults_, delegate_.text(), std::move(gestures),
            [this] {
                // Rules that became usable may let a waiting tool start.
                inputTools_.refreshControllers();
                refreshVisiblePage();
            },
            runningApplications_ ? *runningApplications_ : noApplications, applicationDataFolders_);
        panelController_ = std::make_unique<SettingsWindowController>(
            defaults_, delegate_.text(), std::move(scroll),
            [this](bool enabled) { inputTools_.setScrollReversalEnabled(enabled); }, mouseGestureEditor_.get(),
            &keyMappingEditor());
        connect(panelController_.get(), &SettingsWindowController::visibilityChanged, this,
                &SettingsFeature::windowVisibilityChanged);
    }
    return *panelController_;
}

KeyMappingEditor &SettingsFeature::keyMappingEditor() {
    if (!keyMappingEditor_) {
        KeyMappingTool tool;
        tool.setRecording = [this](bool recording) { inputTools_.setKeyMappingRecording(recording); };
        tool.reloadRules = [this] { inputTools_.reloadKeyMappingRules(); };
        tool.permissions = [this] { return inputTools_.permissions(); };
        tool.showPermissionHelp = [this] {
            InputPermissionDialog::show(inputTools_.permissions(), delegate_.text(),
                                        panelController_ ? panelController_->window() : nullptr);
        };
        // The engine took the saved rules through the tool already, and no menu shows them.
        keyMappingEditor_ = std::make_unique<KeyMappingEditor>(
            defaults_, delegate_.text(), scheduler_, std::move(tool),
            [this](bool enabled) { inputTools_.setKeyMappingEnabled(enabled); }, std::function<void()>(),
            [this] { inputTools_.refreshControllers(); });
    }
    return *keyMappingEditor_;
}

SettingsState SettingsFeature::state() const {
    SettingsState state;
    state.launchAtLogin = neighbours_.launchAtLoginEnabled && neighbours_.launchAtLoginEnabled();
    const bool needsApproval = neighbours_.launchAtLoginNeedsApproval && neighbours_.launchAtLoginNeedsApproval();
    state.launchAtLoginDetail = needsApproval ? QStringLiteral("请在桌面的自启动设置中允许Varnel启动。")
                                              : QStringLiteral("登录电脑后自动运行Varnel。");
    state.displayModeIndex = preferences_.panelDisplayMode() == PanelDisplayMode::island ? 0 : 1;
    state.islandDisplayID = preferences_.islandDisplayID();
    if (IslandDisplayChoice *island = islandDisplay()) {
        state.islandDisplayOptions = island->displayOptions();
        state.islandDisplayDetail = island->displaySelectionDetail();
    }
    state.islandDualIndex = model_.islandDual() ? 1 : 0;
    state.islandDualLeftIndex = model_.islandDualLeft() == QuotaProvider::claude ? 1 : 0;
    state.manualSleepEnabled = defaults_.boolValue(KeepAwakeController::enabledKey);
    state.manualSleepDetail = keepAwake_.keepAwake().statusDescription();
    const bool claude = model_.selectedQuotaProvider() == QuotaProvider::claude;
    state.quotaProviderIndex = claude ? 1 : 0;
    const QString detail = model_.quotaDetail();
    state.quotaStatus = !detail.isEmpty() ? detail
                                          : (claude ? QStringLiteral("Claude") : QStringLiteral("Codex")) +
                                                QStringLiteral(" 额度已同步。");
    state.batteryStyleIndex = positionIn(BatteryStyles::allCases, preferences_.batteryStyle());
    state.identityStyleIndex = positionIn(StatusIdentityModes::allCases, preferences_.identityMode());
    state.showsResetCountdown = preferences_.showsResetCountdownInStatusBar();
    state.showsResetForecast = preferences_.showsResetForecast();
    state.version = version_;
    return state;
}

SettingsActions SettingsFeature::actions() {
    const QPointer<SettingsFeature> self(this);
    SettingsActions actions;
    actions.setLaunchAtLogin = [self](bool enabled) {
        if (self && self->neighbours_.setLaunchAtLogin) self->neighbours_.setLaunchAtLogin(enabled);
    };
    actions.setDisplayMode = [self](int index) {
        if (self)
            self->delegate_.setPanelDisplayMode(index == 0 ? PanelDisplayMode::island : PanelDisplayMode::menuBar,
                                                false);
    };
    actions.setIslandDisplay = [self](const std::optional<QString> &id) {
        if (!self) return;
        if (IslandDisplayChoice *island = self->islandDisplay())
            island->selectDisplay(id);
        else
            self->preferences_.setIslandDisplayID(id);
    };
    actions.setIslandDual = [self](int index) {
        if (self) self->model_.setIslandDual(index == 1);
    };
    actions.setIslandDualLeft = [self](int index) {
        if (self) self->model_.setIslandDualLeft(index == 0 ? QuotaProvider::codex : QuotaProvider::claude);
    };
    actions.setManualSleep = [self](bool enabled) {
        if (self && enabled != self->defaults_.boolValue(KeepAwakeController::enabledKey))
            self->keepAwake_.toggleKeepAwake();
    };
    actions.setQuotaProvider = [self](int index) {
        if (self) self->model_.selectQuotaProvider(index == 0 ? QuotaProvider::codex : QuotaProvider::claude);
    };
    actions.setBatteryStyle = [self](int index) {
        if (!self || index < 0 || index >= int(BatteryStyles::allCases.size())) return;
        self->preferences_.setBatteryStyle(BatteryStyles::allCases[size_t(index)]);
        self->delegate_.updateStatusPresentation();
    };
    actions.setIdentityStyle = [self](int index) {
        if (!self || index < 0 || index >= int(StatusIdentityModes::allCases.size())) return;
        self->preferences_.setIdentityMode(StatusIdentityModes::allCases[size_t(index)]);
        self->delegate_.updateStatusPresentation();
    };
    actions.setResetCountdown = [self](bool shows) {
        if (!self) return;
        self->preferences_.setShowsResetCountdownInStatusBar(shows);
        self->delegate_.updateStatusPresentation();
    };
    actions.setResetForecast = [self](bool shows) {
        if (!self) return;
        self->preferences_.setShowsResetForecast(shows);
        self->model_.setShowsResetForecast(shows);
    };
    actions.openNodeScores = [self] {
        if (self && self->neighbours_.openNodeScores) self->neighbours_.openNodeScores();
    };
    actions.checkUpdates = [self] {
        if (self && self->neighbours_.checkUpdates) self->neighbours_.checkUpdates();
    };
    if (neighbours_.showOnboarding)
        actions.showOnboarding = [self] {
            if (self) self->neighbours_.showOnboarding();
        };
    actions.openResetCalendar = [self] {
        if (self) self->links_.open(CodexResetFeed::calendarURL());
    };
    actions.openDisplaySleep = [self] {
        if (self) self->keepAwake_.startDisplaySleep();
    };
    actions.refreshQuota = [self] {
        if (self) self->quota_.refreshQuotaManually();
    };
    actions.quit = [self] {
        if (self) self->delegate_.quit();
    };
    actions.onClose = [self] {
        if (self && self->neighbours_.settingsClosed) self->neighbours_.settingsClosed();
    };
    return actions;
}

void SettingsFeature::configureUnifiedSettings() {
    panelController().configureSettings([this] { return state(); }, actions());
    connect(&model_, &StatusPanelModel::islandLayoutChanged, this, [this] {
        refreshVisiblePage();
        // The second side of a dual island needs Claude's reading too.
        if (model_.islandDual()) quota_.refreshClaudeQuota(false);
    });
    connect(&model_, &StatusPanelModel::quotaProviderChanged, this, [this] {
        delegate_.updateStatusPresentation();
        refreshVisiblePage();
        if (refreshClaudeSessions_) refreshClaudeSessions_();
    });
    // A new reading, the keep-awake state or a tool starting shows on an open page.
    connect(&model_, &StatusPanelModel::contentChanged, this, &SettingsFeature::refreshVisiblePage);
    connect(&inputTools_, &InputToolsFeature::toolsChanged, this, &SettingsFeature::refreshVisiblePage);
}

void SettingsFeature::openUnifiedSettings() {
    if (stopped_) return;
    if (neighbours_.collapseIsland) neighbours_.collapseIsland();
    delegate_.closeTransientSurfaces();
    panelController().show();
}

IslandDisplayChoice *SettingsFeature::islandDisplay() const {
    if (!neighbours_.islandDisplay) return nullptr;
    IslandDisplayChoice &island = neighbours_.islandDisplay();
    connect(&island, &IslandDisplayChoice::displaysChanged, this, &SettingsFeature::refreshVisiblePage,
            Qt::UniqueConnection);
    return &island;
}

void SettingsFeature::refreshVisiblePage() {
    if (panelController_ && panelController_->isShown()) panelController_->refreshActivePage();
}

void SettingsFeature::windowVisibilityChanged(bool visible) {
    // Rights granted outside the application show while the window is open; closed, nothing wakes.
    if (visible && !stopped_)
        permissionPoll_->start(permissionPollSeconds, true, 0.5);
    else if (permissionPoll_->isActive())
        permissionPoll_->stop();
}
