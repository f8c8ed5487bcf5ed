/*
 * Drives the update flow on top of the controller, installer, alerts and scheduler held in c_: a
 * check at start and on a timer, manual presses, the offer alert, the automatic install and a
 * report of how the previous run's install ended. checkInFlight_ and installInFlight_ keep work
 * from overlapping, and answerRunningCheck_ lets a press attach to a check already running.
 * stopped_ is set by stop() and makes pending callbacks return silently.
 */
#include "BrindleApp/Updates/UpdateFeature.h"

#include "BrindleApp/Updates/UpdateTexts.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleCore/Updates/ReleaseRequests.h"
#include "BrindleCore/Updates/UpdatePolicy.h"
#include "BrindleUpdate/UpdateLog.h"
#include "BrindleUpdate/UpdateOutcome.h"

#include <QPointer>
#include <utility>

UpdateFeature::UpdateFeature(Collaborators collaborators)
    : c_(std::move(collaborators)),
      lastPromptedVersion_(c_.defaults, lastPromptedVersionKey, std::nullopt, SettingCodecs::nonEmptyText(),
                           SettingCodecs::optionalAsItself<QString>()) {}

UpdateFeature::~UpdateFeature() = default;

void UpdateFeature::start() {
    // After the launch has finished: the alert is modal, and the other features start first.
    QMetaObject::invokeMethod(
        this, [this] { reportLastOutcome(); }, Qt::QueuedConnection);
    // Leftovers from earlier installs are cleared whether or not this build can check.
    c_.installer.sweepLeftovers(c_.scheduler.now());
    // A build that cannot verify a package, or does not know its own version, never checks, so it
    // keeps no timer either.
    if (!c_.hasSigningKey || !c_.currentVersion) return;
    // The launch check is automatic, so the time rule may skip it.
    performUpdateCheck(*c_.currentVersion, false);
    timer_ = c_.scheduler.makeTimer([this] { checkForUpdatesFromTimer(); });
    timer_->start(checkInterval, true);
}

void UpdateFeature::stop() {
    // Set first so callbacks fired by the cancels below return without showing anything.
    stopped_ = true;
    timer_.reset();
    c_.controller.invalidate();
    c_.installer.invalidate();
}

QString UpdateFeature::updateLine() const { return UpdateTexts::updateLine(c_.hasSigningKey, c_.language); }

void UpdateFeature::notice(const QString &title, const QString &detail) {
    Q_EMIT alertWillShow();
    c_.alerts.ask(UpdateAlerts::Style::informational, title, detail, {UpdateTexts::gotIt(c_.language)}, {});
}

void UpdateFeature::checkForUpdatesFromTimer() {
    if (c_.currentVersion) performUpdateCheck(*c_.currentVersion, false);
}

void UpdateFeature::checkForUpdatesManually() {
    // Precedence for a press: a running install, a running check, an offer already found, then the
    // two reasons a check cannot be made.
    if (installInFlight_) return notice(UpdateTexts::downloading(c_.language));
    if (checkInFlight_) {
        // The running check, launch or hourly, answers this press when it ends.
        answerRunningCheck_ = true;
        return notice(UpdateTexts::checking(c_.language));
    }
    // A release found earlier is offered again without asking the network.
    if (availableRelease_) return showUpdateAlert(*availableRelease_);
    if (!c_.currentVersion)
        return notice(UpdateTexts::couldNotCheck(c_.language), UpdateTexts::invalidVersion(c_.language));
    if (!c_.hasSigningKey) return notice(UpdateTexts::couldNotCheck(c_.language), updateLine());
    performUpdateCheck(*c_.currentVersion, true);
}

void UpdateFeature::performUpdateCheck(const SemanticVersion &currentVersion, bool manual) {
    // A build that cannot verify a package has nothing to offer.
    if (!c_.hasSigningKey || stopped_) return;
    if (checkInFlight_) {
        if (manual) {
            answerRunningCheck_ = true;
            notice(UpdateTexts::checking(c_.language));
        }
        return;
    }
    // Set before check() because the controller may call back at once, on a skip or a bad request;
    // set after, it would stay true.
    checkInFlight_ = true;
    Q_EMIT stateChanged();
    QPointer<UpdateFeature> self(this);
    c_.controller.check(currentVersion, manual, [self, manual](GitHubUpdateController::Result result) {
        if (!self || self->stopped_) return; // quitting: nothing more to say
        self->checkInFlight_ = false;
        // For an automatic check, exchange also clears the flag, so the press that joined it is
        // answered once.
        const bool answer = manual || std::exchange(self->answerRunningCheck_, false);
        Q_EMIT self->stateChanged();
        self->handleUpdateResult(result, answer);
    });
}

void UpdateFeature::handleUpdateResult(const GitHubUpdateController::Result &result, bool manual) {
    if (std::holds_alternative<GitHubUpdateController::Skipped>(result)) {
        // Too soon for an automatic check; a press that waited on it asks the network itself.
        if (manual && c_.currentVersion) performUpdateCheck(*c_.currentVersion, true);
        return;
    }
    if (std::holds_alternative<GitHubUpdateController::Current>(result)) {
        if (manual) notice(UpdateTexts::upToDate(c_.language));
        return;
    }
    if (const auto *failure = std::get_if<GitHubUpdateController::Failure>(&result)) {
        // The controller has logged the reason; the notice names it too.
        if (manual)
            notice(UpdateTexts::checkFailed(c_.language),
                   UpdateTexts::checkFailureReason(failure->reason, c_.language));
        return;
    }
    const GitHubRelease &release = std::get<GitHubUpdateController::Update>(result).release;
    // Kept even when no alert follows, so a later press shows it at once.
    availableRelease_ = release;
    Q_EMIT stateChanged();
    const auto version = release.eligibleVersion(c_.controller.settings());
    if (!version) {
        if (manual) notice(UpdateTexts::couldNotCheck(c_.language), UpdateTexts::checkFailed(c_.language));
        return;
    }
    // Automatic checks offer only what shouldPrompt allows given the last version offered; a press
    // always shows the offer.
    if (!manual && !UpdatePolicy::shouldPrompt(*version, lastPromptedVersion_.value())) return;
    showUpdateAlert(release);
}

void UpdateFeature::showUpdateAlert(const GitHubRelease &release) {
    const auto version = release.eligibleVersion(c_.controller.settings());
    if (!version) return;
    const QString versionText = ReleaseRequests::versionText(*version);
    // Recorded before the alert opens, whatever the answer turns out to be.
    lastPromptedVersion_.keep(versionText);
    Q_EMIT alertWillShow();
    const bool installable = release.eligibleUpdateAsset(c_.controller.settings()).has_value();
    // With an asset for this machine the first button installs; without one it opens the release
    // page.
    const QStringList buttons{installable ? UpdateTexts::updateNow(c_.language) : UpdateTexts::viewUpdate(c_.language),
                              UpdateTexts::later(c_.language)};
    QPointer<UpdateFeature> self(this);
    c_.alerts.ask(UpdateAlerts::Style::informational, UpdateTexts::available(versionText, c_.language),
                  UpdatePolicy::releaseNotes(release.body, c_.language), buttons,
                  [self, release, installable](int choice) {
                      // An answer that comes after the quit began starts nothing.
                      if (!self || self->stopped_ || choice != 0) return;
                      if (installable) return self->beginAutomaticUpdate(release);
                      self->openPage(release.htmlURL);
                  });
}

void UpdateFeature::beginAutomaticUpdate(const GitHubRelease &release) {
    // Each refusal goes through the failure alert, which offers the release page instead.
    if (installInFlight_) return showAutomaticUpdateFailure(release.htmlURL, UpdateFailure::installRunning);
    if (!c_.currentVersion) return showAutomaticUpdateFailure(release.htmlURL, UpdateFailure::versionUnreadable);
    if (!release.eligibleUpdateAsset(c_.controller.settings()))
        return showAutomaticUpdateFailure(release.htmlURL, UpdateFailure::notInstallable);
    installInFlight_ = true;
    Q_EMIT stateChanged();
    QPointer<UpdateFeature> self(this);
    const QUrl page = release.htmlURL;
    c_.installer.install(release, *c_.currentVersion, [self, page](AutomaticUpdateInstaller::Result result) {
        if (!self || self->stopped_) return;
        self->installInFlight_ = false;
        Q_EMIT self->stateChanged();
        if (result.failure) return self->showAutomaticUpdateFailure(page, *result.failure, result.detail);
        // The waiter swaps the files once this process has ended.
        if (self->c_.terminate) self->c_.terminate();
    });
}

void UpdateFeature::showAutomaticUpdateFailure(const QUrl &page, UpdateFailure failure, const QString &detail) {
    // Recorded here, where every failure ends up, so each is logged once however it came about.
    const QString reason = UpdateTexts::failureReason(failure, AppLanguage::english);
    // The log uses English regardless of the interface language; detail, when given, is appended
    // in parentheses.
    qCWarning(updateLog).noquote() << "Automatic update failed:"
                                   << (detail.isEmpty() ? reason : reason + QStringLiteral(" (") + detail + u')');
    Q_EMIT alertWillShow();
    QPointer<UpdateFeature> self(this);
    c_.alerts.ask(UpdateAlerts::Style::warning, UpdateTexts::automaticUpdateFailed(c_.language),
                  UpdateTexts::automaticUpdateFailedDetail(failure, c_.language, detail),
                  {UpdateTexts::openDownloadPage(c_.language), UpdateTexts::later(c_.language)},
                  [self, page](int choice) {
                      // Only the first button, the download page, acts; "later" or no answer does
                      // nothing.
                      if (self && !self->stopped_ && choice == 0) self->openPage(page);
                  });
}

void UpdateFeature::openPage(const QUrl &page) {
    if (c_.linkOpener.open(page)) return;
    // When the link cannot be opened the user is told, instead of seeing nothing happen.
    notice(UpdateTexts::pageNotOpened(c_.language));
}

void UpdateFeature::reportLastOutcome() {
    // An empty path means there is no outcome file to read.
    if (stopped_ || c_.outcomeFile.isEmpty()) return;
    const auto outcome = UpdateOutcome::take(c_.outcomeFile);
    if (!outcome) return;
    // Root refused it after the last run had begun to quit, or the waiter found how it ended.
    const auto failure = outcome->rootStatus ? UpdateFailures::fromRootStatus(*outcome->rootStatus)
                                             : UpdateFailures::fromWaiterStatus(outcome->status);
    if (!failure) return;
    const QString detail =
        outcome->rootStatus ? UpdateFailures::rootDetail(*outcome->rootStatus, outcome->rootSaid) : QString();
    // The waiter restored (or never touched) the old version; say so once.
    const ReleaseSettings &settings = c_.controller.settings();
    // No release is known at launch, so the page is the repository's releases list: owner o and
    // name n give the path /o/n/releases on webBase.
    QUrl page = settings.webBase;
    page.setPath(QStringLiteral("/") + settings.repositoryOwner + u'/' + settings.repositoryName +
                 QStringLiteral("/releases"));
    showAutomaticUpdateFailure(page, *failure, detail);
}
