/*
 * Adapts ClaudeUsageController to the ClaudeUsageSource interface. The live source owns one
 * controller, built from a CLI client that runs commands through a QProcessRunner and a desktop
 * usage store rooted at the environment's home folder; the client and the controller share one
 * clock. Each check is passed straight on to that controller.
 */
#include "BrindleApp/Shell/ClaudeUsageSource.h"

#include "BrindleApp/Claude/ClaudeCLIUsageClient.h"
#include "BrindleApp/Claude/ClaudeDesktopUsageStore.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/ProcessRunner.h"

namespace {
class LiveClaudeUsageSource final : public ClaudeUsageSource {
public:
    LiveClaudeUsageSource(const Environment &environment, const std::shared_ptr<const Clock> &clock)
        : controller_(ClaudeCLIUsageClient(std::make_shared<QProcessRunner>(), environment, clock),
                      ClaudeDesktopUsageStore(ClaudeCLIUsageClient::homeFolder(environment)), clock) {}
    void check(std::function<void(ClaudeUsageController::Result)> completion) override {
        controller_.check(std::move(completion));
    }

private:
    ClaudeUsageController controller_;
};
} // namespace

std::unique_ptr<ClaudeUsageSource> makeClaudeUsageSource(const Environment &environment) {
    // Each call makes a source with its own new SystemClock.
    return std::make_unique<LiveClaudeUsageSource>(environment, std::make_shared<SystemClock>());
}
