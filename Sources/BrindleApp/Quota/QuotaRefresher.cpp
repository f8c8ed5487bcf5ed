/*
 * Runs each refresh pass and keeps the state that decides which Codex and Claude readings are
 * shown. A failed Codex check goes through refreshCodexFallback, which may read the session logs
 * on refreshQueue_ and hop back before applyCodexLiveFailure chooses what to show. Claude checks
 * are paced and guarded by their own in-flight flag. Source callbacks capture a QPointer, so a
 * result arriving after destruction is ignored.
 */
#include "BrindleApp/Quota/QuotaRefresher.h"

#include "BrindleApp/Quota/QuotaRefreshTexts.h"
#include "BrindleCore/Foundation/MainThread.h"

#include <QPointer>

QuotaRefresher::QuotaRefresher(Collaborators collaborators, QObject *parent)
    : QObject(parent), codex_(collaborators.codex), sessionLogs_(collaborators.sessionLogs),
      claude_(collaborators.claude), writer_(collaborators.writer), clock_(collaborators.clock),
      timeText_(collaborators.timeText ? std::move(collaborators.timeText) : TimeText(&QuotaRefreshTexts::shortTime)),
      refreshQueue_(QStringLiteral("Brindle.refresh")) {}

QuotaRefresher::~QuotaRefresher() = default;

// Claude and the panel clock are renewed before the in-flight test, so every pass updates them
// even while a Codex check is still outstanding.
void QuotaRefresher::refresh() {
    refreshClaudeQuota(false);
    writer_.updateNow(clock_.now());
    Q_EMIT tasksAndSessionsDue();

    if (isRefreshing_) return; // the reading in flight goes on
    isRefreshing_ = true;
    codex_.check([self = QPointer<QuotaRefresher>(this)](const CodexRateLimitSource::Result &result) {
        if (self) self->handleCodexResult(result);
    });
}

void QuotaRefresher::refreshQuotaManually() {
    // With Claude selected, only Claude is read, unpaced; Codex waits for the next pass.
    if (writer_.selectedQuotaProvider() == QuotaProvider::claude) {
        refreshClaudeQuota(true);
        return;
    }
    lastCodexFallbackRead_.reset(); // a failing live source re-reads the session logs at once
    refresh();
}

void QuotaRefresher::handleCodexResult(const CodexRateLimitSource::Result &result) {
    if (result.isFailure()) {
        refreshCodexFallback(result.error()); // still in flight until the fall-back is applied
        return;
    }
    const QuotaSnapshot &snapshot = result.value();
    isRefreshing_ = false;
    lastLiveCodexSnapshot_ = snapshot;
    // A success ends the failure streak, so the next failure starts a fresh grace period.
    codexLiveFailingSince_.reset();
    writer_.updateCodexStatus(QString(), QString());
    // The status is cleared and the reset check signalled before the model gets the snapshot.
    Q_EMIT codexReadingWillShow(snapshot);
    writer_.updateCodexSnapshot(snapshot);
    Q_EMIT codexReadingShown();
}

// Grace needs both a live reading to keep showing and a failure start. For example, with failures
// since 10:00:00, it holds at 179 s and ends at 180 s.
bool QuotaRefresher::isWithinGrace(Date now) const {
    return lastLiveCodexSnapshot_ && codexLiveFailingSince_ &&
           now.secondsSince(*codexLiveFailingSince_) < liveFailureGraceSeconds;
}

void QuotaRefresher::refreshCodexFallback(const CodexRateLimitFailure &failure) {
    const Date now = clock_.now();
    if (!codexLiveFailingSince_) codexLiveFailingSince_ = now;

    // Within grace no log read is needed, because the last live reading stays on show.
    bool mustRead = !isWithinGrace(now);
    if (mustRead && lastCodexFallbackRead_) {
        const double age = now.secondsSince(*lastCodexFallbackRead_);
        // A read from the future means the clock went back: read again rather than trust it.
        if (age >= 0 && age < sessionLogReadIntervalSeconds) mustRead = false;
    }

    // The cached fall-back, possibly none, is applied at once, and the in-flight flag is cleared
    // so the next pass checks again.
    if (!mustRead) {
        isRefreshing_ = false;
        applyCodexLiveFailure(failure, cachedCodexFallback_);
        return;
    }

    // The queue is the refresher's last member, so it is joined before the refresher stops being a
    // valid context; a result that arrives after that is dropped with its pending events.
    refreshQueue_.async([this, failure] {
        std::optional<QuotaSnapshot> found = sessionLogs_.latestSnapshot();
        // Members are touched only back on the refresher's thread, and the read time is stamped
        // when the result arrives.
        runOnContextThread(this, [this, failure, found = std::move(found)] {
            cachedCodexFallback_ = found;
            lastCodexFallbackRead_ = clock_.now();
            isRefreshing_ = false;
            applyCodexLiveFailure(failure, found);
        });
    });
}

void QuotaRefresher::applyCodexLiveFailure(const CodexRateLimitFailure &failure,
                                           const std::optional<QuotaSnapshot> &fallback) {
    const Date now = clock_.now();
    if (!codexLiveFailingSince_) codexLiveFailingSince_ = now;
    if (isWithinGrace(now)) return; // the last live reading stays on show, silently

    std::optional<QuotaSnapshot> shown;
    QuotaStatusTexts texts;
    // The log reading wins only when it is strictly newer than the last live reading, or when
    // there is none; an equal time keeps the live reading.
    if (fallback && (!lastLiveCodexSnapshot_ || fallback->observedAt > lastLiveCodexSnapshot_->observedAt)) {
        shown = fallback;
        texts = QuotaRefreshTexts::codexLocalRecordShown(failure);
    } else if (lastLiveCodexSnapshot_) {
        shown = lastLiveCodexSnapshot_;
        texts = QuotaRefreshTexts::codexLastLiveShown(failure, timeText_(lastLiveCodexSnapshot_->observedAt));
    } else {
        texts = QuotaRefreshTexts::codexNothingToShow(failure);
    }

    writer_.updateCodexStatus(texts.status, texts.detail);
    // Only a real snapshot goes to the reset check, but codexReadingShown fires even when nothing
    // is shown.
    if (shown) Q_EMIT codexReadingWillShow(*shown);
    writer_.updateCodexSnapshot(shown);
    Q_EMIT codexReadingShown();
}

void QuotaRefresher::refreshClaudeQuota(bool manual) {
    // At most one Claude check is in flight; a manual request is dropped while one runs.
    if (isRefreshingClaude_) return;

    // For example, Claude selected gives 300 s pacing; Codex on a single panel gives 900 s, so a
    // check 400 s after the last is skipped.
    const bool onShow = writer_.selectedQuotaProvider() == QuotaProvider::claude || writer_.islandShowsBothProviders();
    const double interval = onShow ? claudeOnShowIntervalSeconds : claudeOffShowIntervalSeconds;
    const Date now = clock_.now();
    // A check dated after now counts as recent.
    if (!manual && lastClaudeCheck_ && now.secondsSince(*lastClaudeCheck_) < interval) return;

    isRefreshingClaude_ = true;
    // Stamped when the check starts, so pacing counts from the request.
    lastClaudeCheck_ = now;
    claude_.check([self = QPointer<QuotaRefresher>(this)](ClaudeUsageSource::Result result) {
        if (self) self->handleClaudeResult(result);
    });
}

void QuotaRefresher::handleClaudeResult(const ClaudeUsageSource::Result &result) {
    // Cleared first, so a slot of the signals below can start another check.
    isRefreshingClaude_ = false;
    const QuotaStatusTexts texts = QuotaRefreshTexts::claude(result);
    if (const auto *reading = std::get_if<ClaudeUsageSource::Snapshot>(&result)) {
        // Only live readings reach the reset check; kept and desktop readings are shown without
        // it.
        if (reading->source == ClaudeUsageSource::Source::live) Q_EMIT claudeLiveReadingArrived(reading->snapshot);
        writer_.updateClaude(reading->snapshot, texts.status, texts.detail, reading->stale);
    } else {
        writer_.updateClaude(std::nullopt, texts.status, texts.detail, false);
    }
    Q_EMIT claudeReadingShown();
}
