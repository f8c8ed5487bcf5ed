/*
 * Wires the quota refresher, the reset notifier and the quota settings page around one panel
 * model. The constructor builds the settings-backed reset stores and hands them to the notifier.
 * Codex readings about to show and live Claude readings go to the notifier, while shown readings
 * and scan moments are re-emitted. Manual refreshes from the model or the page, and island layout
 * changes, reach the refresher only until stop() sets stopped_. Periodic passes begin only with
 * start().
 */
#include "BrindleApp/Quota/QuotaRefreshFeature.h"

#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

QuotaRefreshFeature::QuotaRefreshFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), model_(collaborators.model), scheduler_(collaborators.scheduler),
      autoRefreshNoticeShown_(collaborators.defaults, autoRefreshNoticeKey, false, SettingCodecs::exactly<bool>(),
                              SettingCodecs::asItself<bool>()),
      codexResetState_(collaborators.defaults), claudeResetState_(collaborators.defaults),
      notifier_(collaborators.center, codexResetState_, claudeResetState_, collaborators.text, scheduler_),
      writer_(model_), refresher_(QuotaRefresher::Collaborators{.codex = collaborators.codex,
                                                                .sessionLogs = collaborators.sessionLogs,
                                                                .claude = collaborators.claude,
                                                                .writer = writer_,
                                                                .clock = scheduler_}),
      page_(model_.displaySettings(), collaborators.defaults, collaborators.text) {
    // The refresher emits this before it writes the snapshot, so the notifier judges each Codex
    // reading before the model shows it.
    connect(&refresher_, &QuotaRefresher::codexReadingWillShow, &notifier_,
            &QuotaResetNotifier::handleQuotaResetNotification);
    connect(&refresher_, &QuotaRefresher::claudeLiveReadingArrived, &notifier_,
            &QuotaResetNotifier::handleClaudeResetNotification);
    connect(&refresher_, &QuotaRefresher::codexReadingShown, this, &QuotaRefreshFeature::readingShown);
    connect(&refresher_, &QuotaRefresher::claudeReadingShown, this, &QuotaRefreshFeature::readingShown);
    connect(&refresher_, &QuotaRefresher::tasksAndSessionsDue, this, &QuotaRefreshFeature::tasksAndSessionsDue);
    // Both manual-refresh sources check stopped_, so after stop() neither starts a reading.
    connect(&model_, &StatusPanelModel::quotaRefreshRequested, this, [this] {
        if (!stopped_) refresher_.refreshQuotaManually();
    });
    connect(&page_, &QuotaSettingsPage::refreshRequested, this, [this] {
        if (!stopped_) refresher_.refreshQuotaManually();
    });
    connect(&page_, &QuotaSettingsPage::resetCalendarRequested, this, &QuotaRefreshFeature::resetCalendarRequested);
    // A new reading or another provider shows on an open page.
    connect(&model_, &StatusPanelModel::contentChanged, this, &QuotaRefreshFeature::showStatus);
    connect(&model_, &StatusPanelModel::islandLayoutChanged, this, [this] {
        // The second side of a dual island needs Claude's reading too.
        if (!stopped_ && model_.islandDual()) refresher_.refreshClaudeQuota(false);
    });
    // Fills the page's status once at construction, before any contentChanged arrives.
    showStatus();
}

void QuotaRefreshFeature::showStatus() {
    page_.setStatus(QuotaSettingsPage::status(model_.quotaDetail(), model_.selectedQuotaProvider()));
}

QuotaRefreshFeature::~QuotaRefreshFeature() = default;

void QuotaRefreshFeature::start() {
    refresher_.refresh();
    // The tick checks stopped_ as well, so a tick delivered after stop() reads nothing.
    refreshTimer_ = scheduler_.makeTimer([this] {
        if (!stopped_) refresher_.refresh();
    });
    refreshTimer_->start(refreshIntervalSeconds, true, refreshToleranceSeconds);
    // The notice setting is written as true on every start() call.
    autoRefreshNoticeShown_.keep(true);
}

void QuotaRefreshFeature::stop() {
    // refreshTimer_ is still null if start() never ran, hence the check below.
    stopped_ = true;
    if (refreshTimer_) refreshTimer_->stop();
}
