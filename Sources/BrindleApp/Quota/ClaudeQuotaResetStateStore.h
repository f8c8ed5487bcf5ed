#pragma once

#include "BrindleApp/Quota/QuotaResetStateStore.h"
#include "BrindleCore/Settings/Setting.h"

#include <QString>

// Claude's reset-detector state: its JSON document under a key of the user's settings.
class ClaudeQuotaResetStateStore final : public QuotaResetStateStore {
public:
    static inline const QString key = QStringLiteral("claudeQuotaResetNotificationState");

    // `defaults` must outlive the store.
    explicit ClaudeQuotaResetStateStore(SettingsStore &defaults);

    // Missing data, data of another type or a document that does not decode give none.
    std::optional<QuotaResetNotificationState> load() const override { return state_.value(); }
    void save(const QuotaResetNotificationState &state) override { state_.keep(state); }

private:
    Setting<std::optional<QuotaResetNotificationState>> state_;
};
