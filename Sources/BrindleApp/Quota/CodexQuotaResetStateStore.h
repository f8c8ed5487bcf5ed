#pragma once

#include "BrindleApp/Quota/QuotaResetStateStore.h"
#include "BrindleCore/Settings/SettingCodecs.h"

// Codex's reset-detector state: its JSON document under a key of the user's settings.
class CodexQuotaResetStateStore final : public QuotaResetStateStore {
public:
    static inline const QString key = QStringLiteral("quotaResetNotificationState");

    // `defaults` must outlive the store.
    explicit CodexQuotaResetStateStore(SettingsStore &defaults)
        : state_(defaults, key, std::nullopt, SettingCodecs::recordDocument<QuotaResetNotificationState>(),
                 SettingCodecs::recordDocumentOrNone<QuotaResetNotificationState>()) {}

    std::optional<QuotaResetNotificationState> load() const override { return state_.value(); }
    void save(const QuotaResetNotificationState &state) override { state_.keep(state); }

private:
    Setting<std::optional<QuotaResetNotificationState>> state_;
};
