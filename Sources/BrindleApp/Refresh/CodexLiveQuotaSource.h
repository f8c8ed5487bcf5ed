#pragma once

#include "Codex/CodexRateLimitController.h"

// Where the refresh road gets Codex's live rate limits. The completion runs once, on the main
// thread, unless the source is invalidated first.
class CodexLiveQuotaSource {
public:
    virtual ~CodexLiveQuotaSource() = default;
    virtual void check(CodexRateLimitController::Completion completion) = 0;
};

// The Codex tool's app-server.
class CodexRateLimitQuotaSource final : public CodexLiveQuotaSource {
public:
    explicit CodexRateLimitQuotaSource(CodexRateLimitController &controller) : controller_(controller) {}
    void check(CodexRateLimitController::Completion completion) override { controller_.check(std::move(completion)); }

private:
    CodexRateLimitController &controller_;
};
