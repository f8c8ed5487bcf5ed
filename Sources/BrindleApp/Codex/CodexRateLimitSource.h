#pragma once

#include "BrindleApp/Codex/CodexRateLimitFailure.h"
#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <functional>

// Codex's live rate limits as the refresh reads them; CodexRateLimitController is the real one.
class CodexRateLimitSource {
public:
    using Failure = CodexRateLimitFailure;
    using Result = ::Result<QuotaSnapshot, Failure>;
    using Completion = std::function<void(const Result &)>;

    virtual ~CodexRateLimitSource() = default;
    // Asks for the rate limits once. `completion` runs exactly once on the main thread, unless
    // invalidate() is called while the check is in flight: then it never runs.
    virtual void check(Completion completion) = 0;
    // Ends the source for good: drops what is in flight uncalled and stops its child.
    virtual void invalidate() = 0;
};
