#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"

#include <functional>
#include <optional>

// A check of the reset calendar failed; the caller keeps its calendar. No detail on purpose.
enum class CodexResetMonitorFailure { failed };

// The reset-calendar service as the announcer polls it; CodexResetMonitorController is the real one.
class CodexResetMonitorSource {
public:
    using CheckResult = Result<CodexResetCache, CodexResetMonitorFailure>;
    using Completion = std::function<void(CheckResult)>;

    virtual ~CodexResetMonitorSource() = default;
    // The completion runs exactly once on the main thread.
    virtual void check(const std::optional<CodexResetCache> &cache, Completion completion) = 0;
    // Ends its network session: transfers in flight end in failure, later checks are refused.
    virtual void invalidate() = 0;
};
