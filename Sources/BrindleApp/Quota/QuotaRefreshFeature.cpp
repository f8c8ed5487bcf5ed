#include "BrindleApp/Quota/QuotaRefreshFeature.h"

#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

QuotaRefreshFeature::QuotaRefreshFeature(Sources sources, StatusPanelModel &model, SettingsStore &defaults,
                                         NotificationCenter &center, const AppText &text, Scheduler &scheduler,
                                         QObject *parent)
    : QObject(parent), model_(model), scheduler_(scheduler),
      autoRefreshNoticeShown_(defaults, autoRefreshNoticeKey, false, SettingCodecs::exactly<bool>(),
                              SettingCodecs::asItself<bool>()),
      codexResetState_(defaults), claudeResetState_(defaults),
      notifier_(center, codexResetState_, claudeResetState_, text, scheduler), writer_(model),
      refresher_(sources.codex, sources.sessionLogs, sources.claude, writer_, scheduler),
      page_(model.displaySettings(), defaults, text) {
    connect(&refresher_, &QuotaRefresher::codexReadingWillShow, &notifier_,
            &QuotaResetNotifier::handleQuotaResetNotification);
    connect(&refresher_, &QuotaRefresher::claudeLiveReadingArrived, &notifier_,
            &QuotaResetNotifier::handleClaudeResetNotification);
    connect(&refresher_, &QuotaRefresher::codexReadingShown, this, &QuotaRefreshFeature::readingShown);
    connect(&refresher_, &QuotaRefresher::claudeReadingShown, this, &QuotaRefreshFeature::readingShown);
    connect(&refresher_, &QuotaRefresher::tasksAndSessionsDue, this, &QuotaRefreshFeature::tasksAndSessionsDue);
    connect(&model, &StatusPanelModel::quotaRefreshRequested, this, [this] {
        if (!stopped_) refresher_.refreshQuotaManually();
    });
    connect(&page_, &QuotaSettingsPage::refreshRequested, this, [this] {
        if (!stopped_) refresher_.refreshQuotaManually();
    });
    connect(&page_, &QuotaSettingsPage::resetCalendarRequested, this, &QuotaRefreshFeature::resetCalendarRequested);
    // A new reading or another provider shows on an open page.
    connect(&model, &StatusPanelModel::contentChanged, this, &QuotaRefreshFeature::showStatus);
    connect(&model, &StatusPanelModel::islandLayoutChanged, this, [this] {
        // The second side of a dual island needs Claude's reading too.
        if (!stopped_ && model_.islandDual()) refresher_.refreshClaudeQuota(false);
    });
    showStatus();
}

void QuotaRefreshFeature::showStatus() {
    page_.setStatus(QuotaSettingsPage::status(model_.quotaDetail(), model_.selectedQuotaProvider()));
}

QuotaRefreshFeature::~QuotaRefreshFeature() = default;

void QuotaRefreshFeature::start() {
    refresher_.refresh();
    refreshTimer_ = scheduler_.makeTimer([this] {
        if (!stopped_) refresher_.refresh();
    });
    refreshTimer_->start(refreshIntervalSeconds, true, refreshToleranceSeconds);
    autoRefreshNoticeShown_.set(true);
}

void QuotaRefreshFeature::stop() {
    stopped_ = true;
    if (refreshTimer_) refreshTimer_->stop();
}
