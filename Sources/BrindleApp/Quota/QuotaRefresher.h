#pragma once

#include "BrindleApp/Claude/ClaudeUsageSource.h"
#include "BrindleApp/Codex/CodexRateLimitSource.h"
#include "BrindleApp/Quota/CodexSessionLogSource.h"
#include "BrindleApp/Quota/QuotaRefreshModelWriter.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/SerialQueue.h"

#include <QObject>
#include <functional>
#include <optional>

// The application's main loop: each pass renews Claude's quota (paced), the panel's clock, the
// neighbouring task steps and Codex's quota. When Codex's live source fails, the last live
// reading stays on show silently for a grace period; after that the newer of it and the session
// logs' reading is shown, with a status text that says which. Results go to the model writer;
// the rest of the application follows the signals. Main thread only; the session logs are read
// on the refresher's own serial queue and the result hops back.
class QuotaRefresher final : public QObject {
    Q_OBJECT
public:
    static constexpr double liveFailureGraceSeconds = 180;
    static constexpr double sessionLogReadIntervalSeconds = 60;
    static constexpr double claudeOnShowIntervalSeconds = 300;
    static constexpr double claudeOffShowIntervalSeconds = 900;

    using TimeText = std::function<QString(Date)>;

    // Everything given must outlive the refresher.
    struct Collaborators {
        CodexRateLimitSource &codex;
        CodexSessionLogSource &sessionLogs;
        ClaudeUsageSource &claude;
        QuotaRefreshModelWriter &writer;
        const Clock &clock;
        // Writes the last live reading's time into the status detail.
        TimeText timeText = nullptr;
    };

    explicit QuotaRefresher(Collaborators collaborators, QObject *parent = nullptr);
    ~QuotaRefresher() override;

    // One pass: at launch, every timer tick and on the user's request.
    void refresh();
    // The user's refresh: Claude at once when it is selected, else a pass that re-reads the
    // session logs should the live source fail.
    void refreshQuotaManually();
    // A paced Claude reading; `manual` skips the pacing, never an in-flight reading.
    void refreshClaudeQuota(bool manual);

    bool isRefreshing() const { return isRefreshing_; }
    bool isRefreshingClaude() const { return isRefreshingClaude_; }
    const std::optional<QuotaSnapshot> &lastLiveCodexSnapshot() const { return lastLiveCodexSnapshot_; }
    std::optional<Date> codexLiveFailingSince() const { return codexLiveFailingSince_; }
    const std::optional<QuotaSnapshot> &cachedCodexFallback() const { return cachedCodexFallback_; }
    std::optional<Date> lastCodexFallbackRead() const { return lastCodexFallbackRead_; }
    std::optional<Date> lastClaudeCheck() const { return lastClaudeCheck_; }

Q_SIGNALS:
    // Each pass, between Claude and Codex: the moment for the task, desktop-thread and
    // Claude-session scans.
    void tasksAndSessionsDue();
    // A Codex reading is about to be shown: the moment to look for a quota reset.
    void codexReadingWillShow(const QuotaSnapshot &snapshot);
    // A Codex reading, or its absence, and its status texts were written.
    void codexReadingShown();
    // A live Claude reading arrived (not a kept or desktop one): the moment to look for a reset.
    void claudeLiveReadingArrived(const QuotaSnapshot &snapshot);
    // A Claude result and its status texts were written.
    void claudeReadingShown();

private:
    void handleCodexResult(const CodexRateLimitSource::Result &result);
    void refreshCodexFallback(const CodexRateLimitFailure &failure);
    void applyCodexLiveFailure(const CodexRateLimitFailure &failure, const std::optional<QuotaSnapshot> &fallback);
    void handleClaudeResult(const ClaudeUsageSource::Result &result);
    bool isWithinGrace(Date now) const;

    CodexRateLimitSource &codex_;
    CodexSessionLogSource &sessionLogs_;
    ClaudeUsageSource &claude_;
    QuotaRefreshModelWriter &writer_;
    const Clock &clock_;
    TimeText timeText_;

    bool isRefreshing_ = false;
    std::optional<QuotaSnapshot> lastLiveCodexSnapshot_;
    std::optional<Date> codexLiveFailingSince_;
    std::optional<QuotaSnapshot> cachedCodexFallback_;
    std::optional<Date> lastCodexFallbackRead_;
    std::optional<Date> lastClaudeCheck_;
    bool isRefreshingClaude_ = false;

    SerialQueue refreshQueue_; // last: it finishes its running read before the rest goes
};
