#include "BrindleApp/Quota/QuotaResetNotifier.h"

#include "BrindleApp/Quota/QuotaRefreshTexts.h"
#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/SessionLog/QuotaResetDetector.h"

#include <QPointer>
#include <cmath>

namespace {
// Whole seconds since 1970, the fraction cut toward zero, no grouping. Readings bound reset times
// and window lengths, so every cycle start fits; anything else would still name no other reset.
QString wholeSeconds(Date date) { return QString::number(checkedInteger<qint64>(date.secondsSince1970).value_or(0)); }
} // namespace

QuotaResetNotifier::QuotaResetNotifier(NotificationCenter &center, QuotaResetStateStore &codexState,
                                       QuotaResetStateStore &claudeState, AppText text, const Clock &clock,
                                       QObject *parent)
    : QObject(parent), center_(center), codexState_(codexState), claudeState_(claudeState), text_(text), clock_(clock) {
}

UserNotification QuotaResetNotifier::codexResetNotification(Date cycleStart, const AppText &text) {
    return UserNotification{QStringLiteral("quota-reset-") + wholeSeconds(cycleStart),
                            QuotaRefreshTexts::codexQuotaReset(text.language),
                            QuotaRefreshTexts::codexQuotaResetBody(text.language), std::nullopt, QString()};
}

UserNotification QuotaResetNotifier::claudeResetNotification(Date cycleStart) {
    return UserNotification{QStringLiteral("claude-quota-reset-") + wholeSeconds(cycleStart),
                            QuotaRefreshTexts::claudeQuotaReset(), QuotaRefreshTexts::claudeQuotaResetBody(),
                            std::nullopt, QString()};
}

std::optional<Date> QuotaResetNotifier::evaluate(const QuotaSnapshot &snapshot, QuotaResetStateStore &store) const {
    const std::optional<QuotaResetNotificationState> stored = store.load();
    std::optional<QuotaResetNotificationState> state = stored;
    // A cycle start stored far ahead of now was written while the clock was wrong; trusted, it would
    // hold back every announcement until real time caught up with it. The detector's own allowance
    // applies, so that a kept reading and a fresh one judge the stored start alike.
    if (state && state->lastObservedCycleStart &&
        QuotaResetDetector::isImplausiblyAhead(*state->lastObservedCycleStart, clock_.now()))
        state->lastObservedCycleStart.reset();
    const QuotaResetDetection detection = QuotaResetDetector::evaluate(snapshot, state);
    // Before posting: the reset is never announced twice. Most readings leave the state as it
    // was, and every save rewrites the settings file, so an unchanged state is not saved again.
    if (detection.state != stored) store.save(detection.state);
    return detection.cycleStartToNotify;
}

void QuotaResetNotifier::handleQuotaResetNotification(const QuotaSnapshot &snapshot) {
    if (const auto cycleStart = evaluate(snapshot, codexState_)) post(codexResetNotification(*cycleStart, text_));
}

void QuotaResetNotifier::handleClaudeResetNotification(const QuotaSnapshot &snapshot) {
    if (const auto cycleStart = evaluate(snapshot, claudeState_)) post(claudeResetNotification(*cycleStart));
}

void QuotaResetNotifier::post(UserNotification notification) {
    // Refused notifications are dropped, not kept for later: the state has already moved on.
    center_.authorizationStatus([notifier = QPointer<QuotaResetNotifier>(this),
                                 notification = std::move(notification)](NotificationAuthorization status) {
        if (!notifier || status != NotificationAuthorization::authorized) return;
        notifier->center_.add(notification);
    });
}
