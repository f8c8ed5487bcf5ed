#pragma once

#include "BrindleApp/Claude/ClaudeUsageController.h"

#include <functional>
#include <memory>

class Environment;

// What the shell needs of the Claude usage reader, so that its tests can stand in for it.
class ClaudeUsageSource {
public:
    virtual ~ClaudeUsageSource() = default;
    // As ClaudeUsageController::check: returns at once, the completion runs once on the main thread.
    virtual void check(std::function<void(ClaudeUsageController::Result)> completion) = 0;
};

// The real reader: the Claude tool, its last live reading, the desktop app's history.
std::unique_ptr<ClaudeUsageSource> makeClaudeUsageSource(const Environment &environment);
