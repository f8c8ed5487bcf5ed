#include "BrindleApp/Updates/UpdateFeature.h"

#include "BrindleCore/Updates/ReleaseRequests.h"
#include "BrindleCore/Updates/UpdatePolicy.h"
#include "BrindleUpdate/UpdateOutcome.h"

#include <QPointer>

UpdateFeature::UpdateFeature(Collaborators collaborators) : c_(std::move(collaborators)) {}

UpdateFeature::~UpdateFeature() = default;

QString UpdateFeature::pick(const QString &chinese, const QString &english) const {
    return c_.language == AppLanguage::english ? english : chinese;
}

void UpdateFeature::start() {
    // After the launch has finished: the alert is modal, and the other features start first.
    QMetaObject::invokeMethod(
        this, [this] { reportLastOutcome(); }, Qt::QueuedConnection);
    // A build that cannot verify a package, or does not know its own version, never checks, so it
    // keeps no timer either.
    if (!c_.hasSigningKey || !c_.currentVersion) return;
    performUpdateCheck(*c_.currentVersion, false);
    timer_ = c_.scheduler.makeTimer([this] { checkForUpdatesFromTimer(); });
    timer_->start(checkInterval, true);
}

void UpdateFeature::stop() {
    stopped_ = true;
    timer_.reset();
    c_.controller.invalidate();
    c_.installer.invalidate();
}

QString UpdateFeature::updateLine() const {
    if (!c_.hasSigningKey)
        return pick(QStringLiteral("此版本构建时未设置更新签名公钥，不会检查或安装更新。"),
                    QStringLiteral("This build has no update signing key, so it neither checks for nor installs "
                                   "updates."));
    return pick(QStringLiteral("查看当前版本与可用更新。"),
                QStringLiteral("See the current version and available updates."));
}

void UpdateFeature::notice(const QString &chinese, const QString &english, const QString &chineseDetail,
                           const QString &englishDetail) {
    Q_EMIT alertWillShow();
    c_.alerts.ask(UpdateAlerts::Style::informational, pick(chinese, english), pick(chineseDetail, englishDetail),
                  {pick(QStringLiteral("知道了"), QStringLiteral("Got It"))});
}

void UpdateFeature::checkForUpdatesFromTimer() {
    if (c_.currentVersion) performUpdateCheck(*c_.currentVersion, false);
}

void UpdateFeature::checkForUpdatesManually() {
    if (installInFlight_)
        return notice(QStringLiteral("正在下载并校验更新…"), QStringLiteral("Downloading and verifying update…"));
    if (checkInFlight_)
        return notice(QStringLiteral("正在检查更新，请稍候。"), QStringLiteral("Checking for updates. Please wait."));
    if (availableRelease_) return showUpdateAlert(*availableRelease_);
    if (!c_.currentVersion)
        return notice(QStringLiteral("无法检查更新"), QStringLiteral("Could Not Check for Updates"),
                      QStringLiteral("当前版本信息无效，请重新安装 Brindle。"),
                      QStringLiteral("The current version information is invalid. Reinstall Brindle."));
    if (!c_.hasSigningKey)
        return notice(QStringLiteral("无法检查更新"), QStringLiteral("Could Not Check for Updates"), updateLine(),
                      updateLine());
    performUpdateCheck(*c_.currentVersion, true);
}

void UpdateFeature::performUpdateCheck(const SemanticVersion &currentVersion, bool manual) {
    // A build that cannot verify a package has nothing to offer.
    if (!c_.hasSigningKey || stopped_) return;
    if (checkInFlight_) {
        if (manual)
            notice(QStringLiteral("正在检查更新，请稍候。"), QStringLiteral("Checking for updates. Please wait."));
        return;
    }
    // The controller declines the same checks without ever answering; asking first keeps the
    // flag from being set for a check that never ends.
    if (!manual && !UpdatePolicy::shouldAutomaticallyCheck(c_.preferences.lastUpdateCheckSuccess(),
                                                           c_.preferences.lastUpdateCheckFailure(), c_.scheduler.now()))
        return;
    checkInFlight_ = true;
    Q_EMIT stateChanged();
    QPointer<UpdateFeature> self(this);
    c_.controller.check(currentVersion, manual, [self, manual](GitHubUpdateController::Result result) {
        if (!self || self->stopped_) return; // quitting: nothing more to say
        self->checkInFlight_ = false;
        Q_EMIT self->stateChanged();
        self->handleUpdateResult(result, manual);
    });
}

void UpdateFeature::handleUpdateResult(const GitHubUpdateController::Result &result, bool manual) {
    if (std::holds_alternative<GitHubUpdateController::Current>(result)) {
        if (manual) notice(QStringLiteral("当前已是最新版本"), QStringLiteral("Brindle Is Up to Date"));
        return;
    }
    if (std::holds_alternative<GitHubUpdateController::Failure>(result)) {
        if (manual)
            notice(QStringLiteral("检查更新失败，请稍后重试。"),
                   QStringLiteral("The update check failed. Try again later."));
        return;
    }
    const GitHubRelease &release = std::get<GitHubUpdateController::Update>(result).release;
    availableRelease_ = release;
    Q_EMIT stateChanged();
    const auto version = release.eligibleVersion(c_.controller.settings());
    if (!version) {
        if (manual)
            notice(QStringLiteral("无法检查更新"), QStringLiteral("Could Not Check for Updates"),
                   QStringLiteral("检查更新失败，请稍后重试。"),
                   QStringLiteral("The update check failed. Try again later."));
        return;
    }
    if (!manual && !UpdatePolicy::shouldPrompt(*version, c_.preferences.lastPromptedVersion())) return;
    showUpdateAlert(release);
}

void UpdateFeature::showUpdateAlert(const GitHubRelease &release) {
    const auto version = release.eligibleVersion(c_.controller.settings());
    if (!version) return;
    const QString versionText = ReleaseRequests::versionText(*version);
    c_.preferences.setLastPromptedVersion(versionText);
    Q_EMIT alertWillShow();
    const bool installable = release.eligibleUpdateAsset(c_.controller.settings()).has_value();
    const QStringList buttons{installable ? pick(QStringLiteral("立即更新"), QStringLiteral("Update Now"))
                                          : pick(QStringLiteral("前往更新"), QStringLiteral("View Update")),
                              pick(QStringLiteral("稍后"), QStringLiteral("Later"))};
    const int choice = c_.alerts.ask(UpdateAlerts::Style::informational,
                                     pick(QStringLiteral("发现新版本 ") + versionText,
                                          QStringLiteral("Version ") + versionText + QStringLiteral(" Is Available")),
                                     UpdatePolicy::releaseNotes(release.body, c_.language), buttons);
    if (choice != 0) return;
    if (installable) return beginAutomaticUpdate(release);
    openPage(release.htmlURL);
}

void UpdateFeature::beginAutomaticUpdate(const GitHubRelease &release) {
    if (installInFlight_ || !c_.currentVersion || !release.eligibleUpdateAsset(c_.controller.settings()))
        return showAutomaticUpdateFailure(release.htmlURL);
    installInFlight_ = true;
    Q_EMIT stateChanged();
    QPointer<UpdateFeature> self(this);
    const QUrl page = release.htmlURL;
    c_.installer.install(release, *c_.currentVersion, [self, page](AutomaticUpdateInstaller::Result result) {
        if (!self || self->stopped_) return;
        self->installInFlight_ = false;
        Q_EMIT self->stateChanged();
        if (result == AutomaticUpdateInstaller::Result::failure) return self->showAutomaticUpdateFailure(page);
        // The waiter swaps the files once this process has ended.
        if (self->c_.terminate) self->c_.terminate();
    });
}

void UpdateFeature::showAutomaticUpdateFailure(const QUrl &page) {
    Q_EMIT alertWillShow();
    const int choice = c_.alerts.ask(
        UpdateAlerts::Style::warning, pick(QStringLiteral("自动更新失败"), QStringLiteral("Automatic Update Failed")),
        pick(QStringLiteral("旧版本没有被更改。你可以稍后重试，或前往 GitHub 手动下载安装。"),
             QStringLiteral("The installed version was not changed. Try again later or download the update manually "
                            "from GitHub.")),
        {pick(QStringLiteral("打开下载页"), QStringLiteral("Open Download Page")),
         pick(QStringLiteral("稍后"), QStringLiteral("Later"))});
    if (choice == 0) openPage(page);
}

void UpdateFeature::openPage(const QUrl &page) {
    if (c_.linkOpener.open(page)) return;
    notice(QStringLiteral("无法打开更新页面，请稍后重试。"),
           QStringLiteral("Could not open the update page. Try again later."));
}

void UpdateFeature::reportLastOutcome() {
    if (stopped_ || c_.outcomeFile.isEmpty()) return;
    const auto outcome = UpdateOutcome::take(c_.outcomeFile);
    if (!outcome || outcome->succeeded()) return;
    // The waiter restored (or never touched) the old version; say so once.
    const ReleaseSettings &settings = c_.controller.settings();
    QUrl page = settings.webBase;
    page.setPath(QStringLiteral("/") + settings.repositoryOwner + u'/' + settings.repositoryName +
                 QStringLiteral("/releases"));
    showAutomaticUpdateFailure(page);
}
