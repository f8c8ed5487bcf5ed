#pragma once

#include "BrindleApp/Claude/ClaudeUsageFailure.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <functional>
#include <optional>
#include <variant>

// Claude's quota as the refresh reads it; ClaudeUsageController is the real one.
class ClaudeUsageSource {
public:
    using Failure = ClaudeUsageFailure;

    enum class Source { live, lastLive, desktopCache };

    // A reading to show. `liveFailure` is none exactly for a live reading, which is never stale.
    struct Snapshot {
        QuotaSnapshot snapshot;
        Source source = Source::live;
        bool stale = false;
        std::optional<Failure> liveFailure;

        bool operator==(const Snapshot &) const = default;
    };
    // No reading at all.
    struct Unavailable {
        Failure failure = Failure::cliMissing;

        bool operator==(const Unavailable &) const = default;
    };
    using Result = std::variant<Snapshot, Unavailable>;

    virtual ~ClaudeUsageSource() = default;
    // Returns at once; `completion` is called once, on the main thread, when the check is over.
    virtual void check(std::function<void(Result)> completion) = 0;
};
