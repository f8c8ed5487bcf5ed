#include "BrindleApp/Updates/GitHubUpdateController.h"

#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleCore/Updates/UpdatePolicy.h"

#include <QPointer>

GitHubUpdateController::GitHubUpdateController(SettingsStore &defaults, const Clock &clock, ReleaseSettings settings,
                                               QObject *parent)
    : QObject(parent), lastSuccess_(defaults, lastSuccessKey, std::nullopt, SettingCodecs::optionalExactly<Date>(),
                                    SettingCodecs::optionalAsItself<Date>()),
      lastFailure_(defaults, lastFailureKey, std::nullopt, SettingCodecs::optionalExactly<Date>(),
                   SettingCodecs::optionalAsItself<Date>()),
      clock_(clock), settings_(std::move(settings)), fetcher_(new ReleaseFetcher(this)) {}

void GitHubUpdateController::check(const SemanticVersion &currentVersion, bool manual,
                                   std::function<void(Result)> completion) {
    const Date now = clock_.now();
    if (!manual && !UpdatePolicy::shouldAutomaticallyCheck(lastSuccess_.value(), lastFailure_.value(), now))
        return completion(Skipped{});
    const auto request = ReleaseRequests::latest(settings_, currentVersion);
    if (!request) {
        lastFailure_.keep(now);
        return completion(Failure{});
    }
    QPointer<GitHubUpdateController> self(this);
    fetcher_->fetch(*request, largestReply,
                    [self, currentVersion, completion = std::move(completion)](std::optional<QByteArray> body) {
                        if (!self) return;
                        const auto release = body ? GitHubRelease::decode(*body) : std::nullopt;
                        if (!release) {
                            self->lastFailure_.keep(self->clock_.now());
                            return completion(Failure{});
                        }
                        self->lastSuccess_.keep(self->clock_.now());
                        self->lastFailure_.keep(std::nullopt);
                        const auto version = release->eligibleVersion(self->settings_);
                        if (version && currentVersion < *version) return completion(Update{*release});
                        completion(Current{});
                    });
}
