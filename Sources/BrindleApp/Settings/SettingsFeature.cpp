#include "BrindleApp/Settings/SettingsFeature.h"

#include "BrindleApp/KeepAwake/KeepAwakeFeature.h"
#include "BrindleApp/Notifications/LinkOpener.h"
#include "BrindleApp/Refresh/QuotaRefresher.h"
#include "BrindleCore/ResetCalendar/CodexResetFeed.h"
#include "BrindleCore/Settings/SettingsTexts.h"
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
      text_(collaborators.text), model_(collaborators.model), keepAwake_(collaborators.keepAwake),
      quota_(collaborators.quota), links_(collaborators.links),
      refreshClaudeSessions_(std::move(collaborators.refreshClaudeSessions)),
      version_(shownVersion(collaborators.version)), neighbours_(std::move(collaborators.neighbours)),
      preferences_(collaborators.defaults) {
    actions_ = actions();
    for (const SettingsPage page : {SettingsPage::general, SettingsPage::sleep, SettingsPage::quota,
                                    SettingsPage::appearance, SettingsPage::about})
        ownPages_.push_back(std::make_unique<StateSettingsPage>(
            page, defaults_, text_, [this] { return state(); }, actions_));
}

SettingsFeature::~SettingsFeature() = default;

QString SettingsFeature::shownVersion(const QString &buildVersion) {
    const QString trimmed = buildVersion.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
}

QString SettingsFeature::quotaStatus(const QString &detail, QuotaProvider provider) {
    if (!detail.isEmpty()) return detail;
    return SettingsTexts::quotaInStep(provider == QuotaProvider::claude);
}

void SettingsFeature::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (panelController_ && panelController_->isShown()) panelController_->window()->close();
}

QList<SettingsPageSource *> SettingsFeature::settingsPages() {
    QList<SettingsPageSource *> pages;
    for (const std::unique_ptr<StateSettingsPage> &page : ownPages_)
        pages << page.get();
    return pages;
}

void SettingsFeature::setWindowPages(QList<SettingsPageSource *> pages) { windowPages_ = std::move(pages); }

SettingsWindowController &SettingsFeature::panelController() {
    if (!panelController_) {
        panelController_ = std::make_unique<SettingsWindowController>(defaults_, text_, windowPages_);
        connect(panelController_.get(), &SettingsWindowController::quitRequested, this,
                &SettingsFeature::quitRequested);
        connect(panelController_.get(), &SettingsWindowController::visibilityChanged, this, [this](bool visible) {
            if (!visible && neighbours_.settingsClosed) neighbours_.settingsClosed();
        });
    }
    return *panelController_;
}

SettingsState SettingsFeature::state() const {
    SettingsState state;
    state.launchAtLogin = neighbours_.launchAtLoginEnabled && neighbours_.launchAtLoginEnabled();
    const bool needsApproval = neighbours_.launchAtLoginNeedsApproval && neighbours_.launchAtLoginNeedsApproval();
    state.launchAtLoginDetail = SettingsTexts::launchAtLoginDetail(needsApproval);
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
    state.quotaStatus = quotaStatus(model_.quotaDetail(), model_.selectedQuotaProvider());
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
            Q_EMIT self->panelDisplayModeChosen(index == 0 ? PanelDisplayMode::island : PanelDisplayMode::menuBar);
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
        Q_EMIT self->statusPresentationChanged();
    };
    actions.setIdentityStyle = [self](int index) {
        if (!self || index < 0 || index >= int(StatusIdentityModes::allCases.size())) return;
        self->preferences_.setIdentityMode(StatusIdentityModes::allCases[size_t(index)]);
        Q_EMIT self->statusPresentationChanged();
    };
    actions.setResetCountdown = [self](bool shows) {
        if (!self) return;
        self->preferences_.setShowsResetCountdownInStatusBar(shows);
        Q_EMIT self->statusPresentationChanged();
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
    return actions;
}

void SettingsFeature::start() {
    connect(&model_, &StatusPanelModel::islandLayoutChanged, this, [this] {
        refreshVisiblePage();
        // The second side of a dual island needs Claude's reading too.
        if (model_.islandDual()) quota_.refreshClaudeQuota(false);
    });
    connect(&model_, &StatusPanelModel::quotaProviderChanged, this, [this] {
        Q_EMIT statusPresentationChanged();
        refreshVisiblePage();
        if (refreshClaudeSessions_) refreshClaudeSessions_();
    });
    // A new reading or the keep-awake state shows on an open page.
    connect(&model_, &StatusPanelModel::contentChanged, this, &SettingsFeature::refreshVisiblePage);
}

void SettingsFeature::openUnifiedSettings() {
    if (stopped_) return;
    Q_EMIT windowWillOpen();
    panelController().show();
}

void SettingsFeature::openPage(SettingsPage page) {
    if (stopped_) return;
    panelController().show(page);
}

IslandDisplayChoice *SettingsFeature::islandDisplay() const {
    if (!neighbours_.islandDisplay) return nullptr;
    IslandDisplayChoice &island = neighbours_.islandDisplay();
    connect(&island, &IslandDisplayChoice::displaysChanged, this, &SettingsFeature::refreshVisiblePage,
            Qt::UniqueConnection);
    return &island;
}

void SettingsFeature::refreshVisiblePage() {
    for (const std::unique_ptr<StateSettingsPage> &page : ownPages_)
        page->refresh();
}
