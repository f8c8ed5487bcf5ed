#pragma once

#include "Claude/ClaudeUsageController.h"

// Where the refresh road gets Claude's quota. The completion runs once, on the main thread.
class ClaudeQuotaSource {
public:
    virtual ~ClaudeQuotaSource() = default;
    virtual void check(std::function<void(ClaudeUsageController::Result)> completion) = 0;
};

// The Claude reader with its own fall-backs.
class ClaudeUsageQuotaSource final : public ClaudeQuotaSource {
public:
    explicit ClaudeUsageQuotaSource(ClaudeUsageController &controller) : controller_(controller) {}
    void check(std::function<void(ClaudeUsageController::Result)> completion) override {
        controller_.check(std::move(completion));
    }

private:
    ClaudeUsageController &controller_;
};
