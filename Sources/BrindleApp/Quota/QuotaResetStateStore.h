#pragma once

#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"

#include <optional>

// Where one provider's reset-detector state is kept between runs. An unreadable stored value
// reads as none.
class QuotaResetStateStore {
public:
    virtual ~QuotaResetStateStore() = default;
    virtual std::optional<QuotaResetNotificationState> load() const = 0;
    virtual void save(const QuotaResetNotificationState &state) = 0;
};
