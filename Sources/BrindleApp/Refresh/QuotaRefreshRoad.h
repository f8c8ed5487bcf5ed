#pragma once

#include "BrindleApp/Refresh/CodexSessionLogSource.h"
#include "BrindleApp/Refresh/QuotaRefreshOutlet.h"
#include "BrindleApp/Shell/ClaudeUsageSource.h"
#include "BrindleApp/Shell/CodexRateLimitSource.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/SerialQueue.h"

#include <QObject>
#include <functional>
#include <optional>

// The application's main loop: each pass renews Claude's quota (paced), the panel's clock, the
// neighbouring task steps and Codex's quota. When Codex's live source fails, the last live
// reading stays on show silently for a grace period; after that the newer of it and the session
// logs' reading is shown, with a status text that says which. Main thread only; the session logs
// are read on the road's own serial queue and the result hops back.
class QuotaRefreshRoad final : public QObject {
    Q_OBJECT
public:
    static constexpr double liveFailureGraceSeconds = 180;
    static constexpr double sessionLogReadIntervalSeconds = 60;
    static constexpr double claudeOnShowIntervalSeconds = 300;
    static constexpr double claudeOffShowIntervalSeconds = 900;

    using TimeText = std::function<QString(Date)>;

    // Every collaborator must outlive the road. `timeText` writes the last live reading's time
    // into the status detail.
    QuotaRefreshRoad(CodexRateLimitSource &codex, CodexSessionLogSource &sessionLogs, ClaudeUsageSource &claude,
                     QuotaRefreshOutlet &outlet, const Clock &clock, TimeText timeText = nullptr,
                     QObject *parent = nullptr);
    ~QuotaRefreshRoad() override;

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

private:
    void handleCodexResult(const CodexRateLimitController::Result &result);
    void refreshCodexFallback(const CodexRateLimitFailure &failure);
    void applyCodexLiveFailure(const CodexRateLimitFailure &failure, const std::optional<QuotaSnapshot> &fallback);
    void handleClaudeResult(const ClaudeUsageController::Result &result);
    bool isWithinGrace(Date now) const;

    CodexRateLimitSource &codex_;
    CodexSessionLogSource &sessionLogs_;
    ClaudeUsageSource &claude_;
    QuotaRefreshOutlet &outlet_;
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
