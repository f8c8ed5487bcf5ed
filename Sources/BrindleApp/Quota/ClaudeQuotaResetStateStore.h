#pragma once

#include "BrindleApp/Quota/QuotaResetStateStore.h"
#include "BrindleCore/Foundation/SettingsStore.h"

#include <QString>

// Claude's reset-detector state: its JSON document under a key of the user's settings.
class ClaudeQuotaResetStateStore final : public QuotaResetStateStore {
public:
    static inline const QString key = QStringLiteral("claudeQuotaResetNotificationState");

    // `defaults` must outlive the store.
    explicit ClaudeQuotaResetStateStore(SettingsStore &defaults) : defaults_(defaults) {}

    // Missing data, data of another type or a document that does not decode give none.
    std::optional<QuotaResetNotificationState> load() const override;
    void save(const QuotaResetNotificationState &state) override;

private:
    SettingsStore &defaults_;
};
