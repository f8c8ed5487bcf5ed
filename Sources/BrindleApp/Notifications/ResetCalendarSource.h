#pragma once

#include "ResetCalendar/CodexResetMonitorController.h"

#include <functional>
#include <optional>

// Where the reset calendar comes from. The completion runs once, on the main thread, with the new
// calendar, or with none when the check failed.
class ResetCalendarSource {
public:
    using Completion = std::function<void(std::optional<CodexResetCache>)>;
    virtual ~ResetCalendarSource() = default;
    virtual void check(const std::optional<CodexResetCache> &cache, Completion completion) = 0;
};

// The calendar service, through the monitor's own throttling.
class CodexResetMonitorSource final : public ResetCalendarSource {
public:
    explicit CodexResetMonitorSource(CodexResetMonitorController &monitor) : monitor_(monitor) {}
    void check(const std::optional<CodexResetCache> &cache, Completion completion) override {
        monitor_.check(cache, [completion = std::move(completion)](CodexResetMonitorController::CheckResult result) {
            completion(result ? std::optional<CodexResetCache>(std::move(result).value()) : std::nullopt);
        });
    }

private:
    CodexResetMonitorController &monitor_;
};
