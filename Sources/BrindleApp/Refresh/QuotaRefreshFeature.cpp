/*
 * Wires the quota refresher, the reset notifier and their stored reset state, and drives the
 * refresher from a timer between start and stop. The constructor relies on member order:
 * preferences_ is built before the Codex reset state that takes it, and the notifier exists before
 * the refresher's signals are connected to it.
 */
#include "BrindleApp/Refresh/QuotaRefreshFeature.h"

#include "BrindleUI/Panel/StatusPanelModel.h"

QuotaRefreshFeature::QuotaRefreshFeature(Sources sources, StatusPanelModel &model, SettingsStore &defaults,
                                         NotificationCenter &center, const AppText &text, Scheduler &scheduler,
                                         QObject *parent)
    : QObject(parent), scheduler_(scheduler), preferences_(defaults), codexResetState_(preferences_),
      claudeResetState_(defaults), notifier_(center, codexResetState_, claudeResetState_, text, scheduler),
      writer_(model, preferences_), refresher_(sources.codex, sources.sessionLogs, sources.claude, writer_, scheduler) {
    connect(&refresher_, &QuotaRefresher::codexReadingWillShow, &notifier_,
            &QuotaResetNotifier::handleQuotaResetNotification);
    connect(&refresher_, &QuotaRefresher::claudeLiveReadingArrived, &notifier_,
            &QuotaResetNotifier::handleClaudeResetNotification);
    connect(&refresher_, &QuotaRefresher::codexReadingShown, this, &QuotaRefreshFeature::readingShown);
    connect(&refresher_, &QuotaRefresher::claudeReadingShown, this, &QuotaRefreshFeature::readingShown);
    connect(&refresher_, &QuotaRefresher::tasksAndSessionsDue, this, &QuotaRefreshFeature::tasksAndSessionsDue);
    // A manual request from the panel is dropped once stop has run.
    connect(&model, &StatusPanelModel::quotaRefreshRequested, this, [this] {
        if (!stopped_) refresher_.refreshQuotaManually();
    });
}

QuotaRefreshFeature::~QuotaRefreshFeature() = default;

void QuotaRefreshFeature::start() {
    // One pass runs before the timer is even made.
    refresher_.refresh();
    refreshTimer_ = scheduler_.makeTimer([this] {
        if (!stopped_) refresher_.refresh();
    });
    refreshTimer_->start(refreshIntervalSeconds, true, refreshToleranceSeconds);
    preferences_.setHasShownAutoRefreshNotice(true);
}

void QuotaRefreshFeature::stop() {
    // Set before the timer stops, so a tick or manual request that is already queued does nothing.
    stopped_ = true;
    if (refreshTimer_) refreshTimer_->stop();
}
