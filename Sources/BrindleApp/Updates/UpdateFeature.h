#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleApp/Updates/AutomaticUpdateInstaller.h"
#include "BrindleApp/Updates/GitHubUpdateController.h"
#include "BrindleApp/Updates/UpdateAlerts.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "Platform/Workspace/LinkOpener.h"

#include <QObject>
#include <memory>
#include <optional>

// When to look for a release, what to tell the user and when to install: once at launch, then
// hourly, and on request from the about page. Each version is offered once by automatic checks.
// Main thread only.
class UpdateFeature : public QObject, public Feature {
    Q_OBJECT
public:
    static constexpr double checkInterval = 3600;

    static inline const QString lastPromptedVersionKey = QStringLiteral("lastPromptedVersion");

    // Every reference must outlive the feature.
    struct Collaborators {
        SettingsStore &defaults;
        Scheduler &scheduler;
        GitHubUpdateController &controller;
        AutomaticUpdateInstaller &installer;
        UpdateAlerts &alerts;
        LinkOpener &linkOpener;
        AppLanguage language = AppLanguage::english;
        std::optional<SemanticVersion> currentVersion; // none: the running version is unreadable
        bool hasSigningKey = false;                    // false: this build offers no updates
        QString outcomeFile;                           // left by the waiter of the last update
        std::function<void()> terminate;
    };

    explicit UpdateFeature(Collaborators collaborators);
    ~UpdateFeature() override;

    void start() override;
    void stop() override;

    // The about page's button.
    void checkForUpdatesManually();
    // The about page's line under the button: what this build does about updates.
    QString updateLine() const;

    bool isUpdateCheckInFlight() const { return checkInFlight_; }
    bool isUpdateInstallInFlight() const { return installInFlight_; }
    const std::optional<GitHubRelease> &availableRelease() const { return availableRelease_; }
    // The version an automatic check last offered; an empty text reads as none.
    const Setting<std::optional<QString>> &lastPromptedVersion() const { return lastPromptedVersion_; }

Q_SIGNALS:
    // Before an alert: menus and the panel close so the alert is not hidden behind them.
    void alertWillShow();
    void stateChanged();

private:
    void checkForUpdatesFromTimer();
    void performUpdateCheck(const SemanticVersion &currentVersion, bool manual);
    void handleUpdateResult(const GitHubUpdateController::Result &result, bool manual);
    void showUpdateAlert(const GitHubRelease &release);
    void beginAutomaticUpdate(const GitHubRelease &release);
    // The failure alert, with the reason under the usual text; the reason is logged too.
    // `detail`: what another program said about it, for the log (and the alert, where the reason
    // alone says too little).
    void showAutomaticUpdateFailure(const QUrl &page, UpdateFailure failure, const QString &detail = {});
    // The release page in the browser; when the desktop cannot open it, a notice says so.
    void openPage(const QUrl &page);
    void reportLastOutcome();
    void notice(const QString &title, const QString &detail = {});

    Collaborators c_;
    Setting<std::optional<QString>> lastPromptedVersion_;
    std::unique_ptr<Timer> timer_;
    std::optional<GitHubRelease> availableRelease_;
    bool checkInFlight_ = false;
    bool answerRunningCheck_ = false; // the user pressed "check" while a check ran
    bool installInFlight_ = false;
    bool stopped_ = false;
};
