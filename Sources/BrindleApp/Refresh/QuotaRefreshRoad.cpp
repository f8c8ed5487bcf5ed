/*
 * Runs one refresh pass over Claude and Codex, and decides which Codex reading to show while the
 * live source fails. A Codex check starts only when none is in flight. isRefreshing_ stays set
 * through the fall-back until a result is applied. On a failure, refreshCodexFallback either
 * reuses the cached reading or reads the session logs on refreshQueue_ and hops back to the main
 * thread; applyCodexLiveFailure then picks the reading and the status texts.
 */
#include "BrindleApp/Refresh/QuotaRefreshRoad.h"

#include "BrindleApp/Refresh/QuotaRefreshTexts.h"
#include "BrindleCore/Foundation/MainThread.h"

#include <QPointer>

// An empty timeText falls back to QuotaRefreshTexts::shortTime, so timeText_ is always callable.
QuotaRefreshRoad::QuotaRefreshRoad(CodexRateLimitSource &codex, CodexSessionLogSource &sessionLogs,
                                   ClaudeUsageSource &claude, QuotaRefreshOutlet &outlet, const Clock &clock,
                                   TimeText timeText, QObject *parent)
    : QObject(parent), codex_(codex), sessionLogs_(sessionLogs), claude_(claude), outlet_(outlet), clock_(clock),
      timeText_(timeText ? std::move(timeText) : TimeText(&QuotaRefreshTexts::shortTime)),
      refreshQueue_(QStringLiteral("Brindle.refresh")) {}

QuotaRefreshRoad::~QuotaRefreshRoad() = default;

void QuotaRefreshRoad::refresh() {
    // Claude's check is offered on every pass, even while a Codex reading is in flight; its own
    // pacing decides whether one starts.
    refreshClaudeQuota(false);
    outlet_.updateNow(clock_.now());
    outlet_.refreshTasksAndSessions();

    if (isRefreshing_) return; // the reading in flight goes on
    isRefreshing_ = true;
    // The QPointer drops the result if the road was destroyed before the completion runs.
    codex_.check([road = QPointer<QuotaRefreshRoad>(this)](const CodexRateLimitController::Result &result) {
        if (road) road->handleCodexResult(result);
    });
}

void QuotaRefreshRoad::refreshQuotaManually() {
    if (outlet_.selectedQuotaProvider() == QuotaProvider::claude) {
        refreshClaudeQuota(true);
        return;
    }
    // Clearing this lifts the 60-second spacing, so a live failure after the grace period reads
    // the logs at once.
    lastCodexFallbackRead_.reset(); // a failing live source re-reads the session logs at once
    refresh();
}

void QuotaRefreshRoad::handleCodexResult(const CodexRateLimitController::Result &result) {
    if (result.isFailure()) {
        refreshCodexFallback(result.error()); // still in flight until the fall-back is applied
        return;
    }
    const QuotaSnapshot &snapshot = result.value();
    isRefreshing_ = false;
    lastLiveCodexSnapshot_ = snapshot;
    // A success ends the failing stretch, so the next failure starts a fresh grace period.
    codexLiveFailingSince_.reset();
    outlet_.updateCodexStatus(QString(), QString());
    outlet_.codexSnapshotWillShow(snapshot);
    outlet_.updateCodexSnapshot(snapshot);
    outlet_.updateStatusPresentation();
}

// True only when there is a live reading to keep showing and the failure began under 180 seconds
// ago. Example: failing since 10:00:00, it holds at 10:02:59 but not at 10:03:00.
bool QuotaRefreshRoad::isWithinGrace(Date now) const {
    return lastLiveCodexSnapshot_ && codexLiveFailingSince_ &&
           now.secondsSince(*codexLiveFailingSince_) < liveFailureGraceSeconds;
}

void QuotaRefreshRoad::refreshCodexFallback(const CodexRateLimitFailure &failure) {
    const Date now = clock_.now();
    if (!codexLiveFailingSince_) codexLiveFailingSince_ = now;

    bool mustRead = !isWithinGrace(now);
    // Example: logs read 40 seconds ago; 40 < 60, so the cached fall-back is reused.
    if (mustRead && lastCodexFallbackRead_) {
        const double age = now.secondsSince(*lastCodexFallbackRead_);
        // A read from the future means the clock went back: read again rather than trust it.
        if (age >= 0 && age < sessionLogReadIntervalSeconds) mustRead = false;
    }

    if (!mustRead) {
        isRefreshing_ = false;
        applyCodexLiveFailure(failure, cachedCodexFallback_);
        return;
    }

    // The queue is the road's last member, so it is joined before the road stops being a valid
    // context; a result that arrives after that is dropped with the road's pending events.
    refreshQueue_.async([this, failure] {
        std::optional<QuotaSnapshot> found = sessionLogs_.latestSnapshot();
        runOnMainThread(this, [this, failure, found = std::move(found)] {
            cachedCodexFallback_ = found;
            lastCodexFallbackRead_ = clock_.now();
            isRefreshing_ = false;
            applyCodexLiveFailure(failure, found);
        });
    });
}

void QuotaRefreshRoad::applyCodexLiveFailure(const CodexRateLimitFailure &failure,
                                             const std::optional<QuotaSnapshot> &fallback) {
    const Date now = clock_.now();
    if (!codexLiveFailingSince_) codexLiveFailingSince_ = now;
    if (isWithinGrace(now)) return; // the last live reading stays on show, silently

    std::optional<QuotaSnapshot> shown;
    QuotaStatusTexts texts;
    // The logs' reading wins only when there is no live reading or it is strictly newer; equal
    // times keep the live one.
    if (fallback && (!lastLiveCodexSnapshot_ || fallback->observedAt > lastLiveCodexSnapshot_->observedAt)) {
        shown = fallback;
        texts = QuotaRefreshTexts::codexLocalRecordShown(failure);
    } else if (lastLiveCodexSnapshot_) {
        shown = lastLiveCodexSnapshot_;
        texts = QuotaRefreshTexts::codexLastLiveShown(failure, timeText_(lastLiveCodexSnapshot_->observedAt));
    } else {
        texts = QuotaRefreshTexts::codexNothingToShow(failure);
    }

    outlet_.updateCodexStatus(texts.status, texts.detail);
    // The reset check runs only when something is shown; with nothing to show, the panel's Codex
    // snapshot is cleared.
    if (shown) outlet_.codexSnapshotWillShow(*shown);
    outlet_.updateCodexSnapshot(shown);
    outlet_.updateStatusPresentation();
}

void QuotaRefreshRoad::refreshClaudeQuota(bool manual) {
    if (isRefreshingClaude_) return;

    const bool onShow = outlet_.selectedQuotaProvider() == QuotaProvider::claude || outlet_.islandShowsBothProviders();
    const double interval = onShow ? claudeOnShowIntervalSeconds : claudeOffShowIntervalSeconds;
    const Date now = clock_.now();
    // A check dated after now counts as recent.
    if (!manual && lastClaudeCheck_ && now.secondsSince(*lastClaudeCheck_) < interval) return;

    isRefreshingClaude_ = true;
    // Stamped when the check starts, not when it ends, so a failing check is paced too. Example:
    // Claude on show, last check 240 seconds ago: 240 < 300, so the check is skipped; off show the
    // wait is 900 seconds.
    lastClaudeCheck_ = now;
    claude_.check([road = QPointer<QuotaRefreshRoad>(this)](ClaudeUsageController::Result result) {
        if (road) road->handleClaudeResult(result);
    });
}

void QuotaRefreshRoad::handleClaudeResult(const ClaudeUsageController::Result &result) {
    isRefreshingClaude_ = false;
    const QuotaStatusTexts texts = QuotaRefreshTexts::claude(result);
    // Only a live reading triggers the reset check. Kept or desktop readings update the panel
    // without one, and an error clears Claude's snapshot, never marked stale.
    if (const auto *reading = std::get_if<ClaudeUsageController::Snapshot>(&result)) {
        if (reading->source == ClaudeUsageController::Source::live)
            outlet_.claudeLiveSnapshotArrived(reading->snapshot);
        outlet_.updateClaude(reading->snapshot, texts.status, texts.detail, reading->stale);
    } else {
        outlet_.updateClaude(std::nullopt, texts.status, texts.detail, false);
    }
    outlet_.updateStatusPresentation();
    outlet_.claudeQuotaUpdated();
}
