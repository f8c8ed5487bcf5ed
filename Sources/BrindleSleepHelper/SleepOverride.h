#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleSleepHelper/HelperError.h"

#include <optional>

// The system-wide sleep override: while on, the machine does not sleep, lid closed included.
class SleepOverride {
public:
    virtual ~SleepOverride() = default;
    virtual Result<bool, HelperFailure> isSleepDisabled() = 0;
    // Switches the override; the caller reads it back to confirm.
    virtual std::optional<HelperFailure> switchSleepDisabled(bool disabled) = 0;
};
