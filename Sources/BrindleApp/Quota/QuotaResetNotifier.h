#pragma once

#include "BrindleApp/Quota/QuotaResetStateStore.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QObject>

// Tells the user that a provider's quota window has been reset. Each reading goes through the
// reset detector with the provider's stored state; the detector's new state is saved before
// anything is posted, so a reset is announced at most once, and not later when notifications
// were off at the time. Main thread only.
class QuotaResetNotifier final : public QObject {
    Q_OBJECT
public:
    // Every collaborator must outlive the notifier.
    QuotaResetNotifier(NotificationCenter &center, QuotaResetStateStore &codexState, QuotaResetStateStore &claudeState,
                       AppText text, const Clock &clock, QObject *parent = nullptr);

    // Every Codex reading just before it is shown: live, from the session logs or kept.
    void handleQuotaResetNotification(const QuotaSnapshot &snapshot);
    // Claude's live readings only.
    void handleClaudeResetNotification(const QuotaSnapshot &snapshot);

    // "quota-reset-" / "claude-quota-reset-" + the cycle start in whole seconds since 1970.
    static UserNotification codexResetNotification(Date cycleStart, const AppText &text);
    // Chinese in both interface languages.
    static UserNotification claudeResetNotification(Date cycleStart);

private:
    std::optional<Date> evaluate(const QuotaSnapshot &snapshot, QuotaResetStateStore &store) const;
    void post(UserNotification notification);

    NotificationCenter &center_;
    QuotaResetStateStore &codexState_;
    QuotaResetStateStore &claudeState_;
    AppText text_;
    const Clock &clock_;
};
