#pragma once

#include "BrindleApp/Quota/QuotaResetStateStore.h"
#include "BrindleUI/Display/DisplayPreferences.h"

// Codex's reset-detector state, kept by the display settings.
class CodexQuotaResetStateStore final : public QuotaResetStateStore {
public:
    explicit CodexQuotaResetStateStore(DisplayPreferences preferences) : preferences_(preferences) {}

    std::optional<QuotaResetNotificationState> load() const override {
        return preferences_.quotaResetNotificationState();
    }
    void save(const QuotaResetNotificationState &state) override { preferences_.setQuotaResetNotificationState(state); }

private:
    DisplayPreferences preferences_;
};
