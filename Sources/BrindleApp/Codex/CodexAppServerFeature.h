#pragma once

#include "BrindleApp/Codex/CodexRateLimitSource.h"
#include "BrindleApp/Spine/Feature.h"

// The Codex tool's app-server child, which the quota refresh starts on its first reading and
// keeps between readings. It ends last of the quota's peers: after the reset calendar's network
// session, so that a slow child never holds up the rest of the shut-down.
class CodexAppServerFeature final : public Feature {
public:
    // `source` must outlive the feature.
    explicit CodexAppServerFeature(CodexRateLimitSource &source) : source_(source) {}

    void start() override {}
    // The child is stopped and no waiting completion runs.
    void stop() override { source_.invalidate(); }

private:
    CodexRateLimitSource &source_;
};
