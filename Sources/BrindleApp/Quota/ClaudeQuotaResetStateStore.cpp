#include "BrindleApp/Quota/ClaudeQuotaResetStateStore.h"

std::optional<QuotaResetNotificationState> ClaudeQuotaResetStateStore::load() const {
    const auto data = defaults_.data(key);
    if (!data) return std::nullopt;
    return QuotaResetNotificationState::decode(*data);
}

void ClaudeQuotaResetStateStore::save(const QuotaResetNotificationState &state) {
    defaults_.setValue(key, state.encode());
}
