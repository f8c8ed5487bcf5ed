#include "BrindleApp/Updates/GitHubUpdateController.h"

#include "BrindleCore/Updates/UpdatePolicy.h"

#include <QPointer>

GitHubUpdateController::GitHubUpdateController(DisplayPreferences preferences, const Clock &clock,
                                               ReleaseSettings settings, QObject *parent)
    : QObject(parent), preferences_(preferences), clock_(clock), settings_(std::move(settings)),
      fetcher_(new ReleaseFetcher(this)) {}

void GitHubUpdateController::check(const SemanticVersion &currentVersion, bool manual,
                                   std::function<void(Result)> completion) {
    const Date now = clock_.now();
    if (!manual && !UpdatePolicy::shouldAutomaticallyCheck(preferences_.lastUpdateCheckSuccess(),
                                                           preferences_.lastUpdateCheckFailure(), now))
        return completion(Skipped{});
    const auto request = ReleaseRequests::latest(settings_, currentVersion);
    if (!request) {
        preferences_.setLastUpdateCheckFailure(now);
        return completion(Failure{});
    }
    QPointer<GitHubUpdateController> self(this);
    fetcher_->fetch(*request, largestReply,
                    [self, currentVersion, completion = std::move(completion)](std::optional<QByteArray> body) {
                        if (!self) return;
                        const auto release = body ? GitHubRelease::decode(*body) : std::nullopt;
                        if (!release) {
                            self->preferences_.setLastUpdateCheckFailure(self->clock_.now());
                            return completion(Failure{});
                        }
                        self->preferences_.setLastUpdateCheckSuccess(self->clock_.now());
                        self->preferences_.setLastUpdateCheckFailure(std::nullopt);
                        const auto version = release->eligibleVersion(self->settings_);
                        if (version && currentVersion < *version) return completion(Update{*release});
                        completion(Current{});
                    });
}
