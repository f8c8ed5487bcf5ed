/*
 * Runs one release check: the time rule may skip an automatic one, otherwise ReleaseFetcher asks
 * for the latest release and GitHubRelease decodes it into an Update, Current or Failure result.
 * The two dates in the settings are the only state kept: every failure goes through failed(),
 * which dates and logs it, while a decoded answer dates lastSuccess_ and clears lastFailure_.
 */
#include "BrindleApp/Updates/GitHubUpdateController.h"

#include "BrindleApp/Updates/UpdateTexts.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleCore/Updates/UpdatePolicy.h"
#include "BrindleUpdate/UpdateLog.h"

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
    // Manual checks bypass the time rule; a skip touches neither date.
    if (!manual && !UpdatePolicy::shouldAutomaticallyCheck(lastSuccess_.value(), lastFailure_.value(), now))
        return completion(Skipped{});
    const auto request = ReleaseRequests::latest(settings_, currentVersion);
    // A request that cannot be built still counts as a failure, so it is dated and logged.
    if (!request) return completion(failed({FetchFailure::Kind::invalidRequest}));
    // The reply can arrive after the controller is gone; the guard then drops it, so completion
    // never runs.
    QPointer<GitHubUpdateController> self(this);
    fetcher_->fetch(*request, largestReply,
                    [self, currentVersion, completion = std::move(completion)](ReleaseFetcher::Fetched fetched) {
                        if (!self) return;
                        if (fetched.isFailure()) return completion(self->failed(fetched.error()));
                        const auto release = GitHubRelease::decode(fetched.value());
                        if (!release) return completion(self->failed({FetchFailure::Kind::malformed}));
                        // Success is recorded as soon as the body decodes, even when the release
                        // turns out not to be eligible.
                        self->lastSuccess_.keep(self->clock_.now());
                        self->lastFailure_.keep(std::nullopt);
                        const auto version = release->eligibleVersion(self->settings_);
                        // Only a strictly newer eligible version is an update; an equal or older
                        // one, or none, reports Current.
                        if (version && currentVersion < *version) return completion(Update{*release});
                        completion(Current{});
                    });
}

GitHubUpdateController::Failure GitHubUpdateController::failed(const FetchFailure &reason) {
    lastFailure_.keep(clock_.now());
    // Automatic checks fail silently on screen, so the log is where their reason is kept.
    qCWarning(updateLog).noquote() << "Update check failed:"
                                   << UpdateTexts::checkFailureReason(reason, AppLanguage::english);
    return Failure{reason};
}
