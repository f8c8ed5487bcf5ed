/*
 * Adapts CodexRateLimitController to the CodexRateLimitSource interface. The live source owns one
 * controller, built from the environment and the scheduler, and passes check and invalidate
 * straight through, so the shell depends only on the interface.
 */
#include "BrindleApp/Shell/CodexRateLimitSource.h"

#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/Scheduler.h"

namespace {
class LiveCodexRateLimitSource final : public CodexRateLimitSource {
public:
    LiveCodexRateLimitSource(const Environment &environment, Scheduler &scheduler)
        : controller_(environment, scheduler) {}
    void check(CodexRateLimitController::Completion completion) override { controller_.check(std::move(completion)); }
    void invalidate() override { controller_.invalidate(); }

private:
    CodexRateLimitController controller_;
};
} // namespace

// Each call makes a separate source with its own controller.
std::unique_ptr<CodexRateLimitSource> makeCodexRateLimitSource(const Environment &environment, Scheduler &scheduler) {
    return std::make_unique<LiveCodexRateLimitSource>(environment, scheduler);
}
