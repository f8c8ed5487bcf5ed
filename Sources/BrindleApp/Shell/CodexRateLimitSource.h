#pragma once

#include "BrindleApp/Codex/CodexRateLimitController.h"

#include <QObject>
#include <memory>

class Environment;
class Scheduler;

// What the shell needs of the Codex rate-limit reader, so that its tests can stand in for it.
class CodexRateLimitSource {
public:
    virtual ~CodexRateLimitSource() = default;
    // As CodexRateLimitController::check: the completion runs once, unless invalidated first.
    virtual void check(CodexRateLimitController::Completion completion) = 0;
    // Stops the app-server child for good; no waiting completion runs afterwards.
    virtual void invalidate() = 0;
};

// The real reader over the Codex tool's app-server.
std::unique_ptr<CodexRateLimitSource> makeCodexRateLimitSource(const Environment &environment, Scheduler &scheduler);
