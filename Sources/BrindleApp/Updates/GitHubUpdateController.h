#pragma once

#include "BrindleApp/Updates/ReleaseFetcher.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleCore/Updates/GitHubRelease.h"

#include <QObject>
#include <functional>
#include <variant>

// One look at the repository's latest release. Remembers only the two check times in the
// settings; whether a check is already running is the caller's business. A failure says why, and
// the update log records it once. Main thread only.
class GitHubUpdateController : public QObject {
    Q_OBJECT
public:
    struct Update {
        GitHubRelease release;
    };
    struct Current {};
    struct Failure {
        FetchFailure reason;
    };
    // An automatic check that the time rule declined: nothing was asked, nothing recorded.
    struct Skipped {};
    using Result = std::variant<Update, Current, Failure, Skipped>;
    static constexpr qint64 largestReply = 1 << 20;

    static inline const QString lastSuccessKey = QStringLiteral("lastUpdateCheckSuccess");
    static inline const QString lastFailureKey = QStringLiteral("lastUpdateCheckFailure");

    // `defaults` must outlive the controller.
    GitHubUpdateController(SettingsStore &defaults, const Clock &clock, ReleaseSettings settings,
                           QObject *parent = nullptr);

    // `completion` runs exactly once, on the main thread (at once for a check that sends nothing),
    // unless the controller is gone or invalidated first.
    void check(const SemanticVersion &currentVersion, bool manual, std::function<void(Result)> completion);
    void invalidate() { fetcher_->cancelAll(); }

    const ReleaseSettings &settings() const { return settings_; }
    // When the last check got an answer, and when the last one since failed; none: never.
    Setting<std::optional<Date>> &lastSuccess() { return lastSuccess_; }
    Setting<std::optional<Date>> &lastFailure() { return lastFailure_; }

private:
    // Records the failure's time and logs its reason.
    Failure failed(const FetchFailure &reason);

    Setting<std::optional<Date>> lastSuccess_;
    Setting<std::optional<Date>> lastFailure_;
    const Clock &clock_;
    ReleaseSettings settings_;
    ReleaseFetcher *fetcher_;
};
