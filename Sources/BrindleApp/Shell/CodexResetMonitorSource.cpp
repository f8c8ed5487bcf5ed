/*
 * Adapts CodexResetMonitorController to the CodexResetMonitorSource interface. The live source
 * owns one controller on the given scheduler and forwards check, with the caller's optional cache,
 * and invalidate to it unchanged.
 */
#include "BrindleApp/Shell/CodexResetMonitorSource.h"

#include "BrindleCore/Foundation/Scheduler.h"

namespace {
class LiveCodexResetMonitorSource final : public CodexResetMonitorSource {
public:
    explicit LiveCodexResetMonitorSource(Scheduler &scheduler) : controller_(scheduler) {}
    void check(const std::optional<CodexResetCache> &cache,
               CodexResetMonitorController::Completion completion) override {
        controller_.check(cache, std::move(completion));
    }
    void invalidate() override { controller_.invalidate(); }

private:
    CodexResetMonitorController controller_;
};
} // namespace

// Each call makes a separate source with its own controller.
std::unique_ptr<CodexResetMonitorSource> makeCodexResetMonitorSource(Scheduler &scheduler) {
    return std::make_unique<LiveCodexResetMonitorSource>(scheduler);
}
