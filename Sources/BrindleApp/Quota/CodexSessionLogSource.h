#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <optional>

// The newest quota the Codex tool recorded in its own session logs. Blocking file reads: the refresher
// calls it on its worker queue only, never on the main thread, so it must be safe to call there.
class CodexSessionLogSource {
public:
    virtual ~CodexSessionLogSource() = default;
    virtual std::optional<QuotaSnapshot> latestSnapshot() const = 0;
};
