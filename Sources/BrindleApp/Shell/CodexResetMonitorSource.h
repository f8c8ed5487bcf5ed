#pragma once

#include "BrindleApp/ResetCalendar/CodexResetMonitorController.h"

#include <memory>
#include <optional>

class Scheduler;

// What the shell needs of the reset-calendar poller, so that its tests can stand in for it.
class CodexResetMonitorSource {
public:
    virtual ~CodexResetMonitorSource() = default;
    // As CodexResetMonitorController::check: the completion runs exactly once.
    virtual void check(const std::optional<CodexResetCache> &cache,
                       CodexResetMonitorController::Completion completion) = 0;
    // Ends its network session: transfers in flight end in failure, later checks are refused.
    virtual void invalidate() = 0;
};

// The real poller of the reset-calendar service.
std::unique_ptr<CodexResetMonitorSource> makeCodexResetMonitorSource(Scheduler &scheduler);
