/*
 * Answers a check with the best reading it can find: a live fetch from the CLI client, else the
 * last live snapshot while cacheIsCurrent holds, else the desktop store's history, else
 * Unavailable. The blocking work runs on queue_, and results come back through runOnContextThread
 * to this object's thread, where lastLive_ is read and written. quitting_ is shared with the
 * client, so destroying the controller stops a running tool.
 */
#include "BrindleApp/Claude/ClaudeUsageController.h"

#include "BrindleCore/Foundation/MainThread.h"

#include <algorithm>
#include <vector>

ClaudeUsageController::ClaudeUsageController(ClaudeCLIUsageClient client, ClaudeDesktopUsageStore store,
                                             std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent), client_(std::move(client)), store_(std::move(store)), clock_(std::move(clock)),
      queue_(QStringLiteral("Brindle.claudeUsage")) {
    // Copies of client_, including the one each job captures, share this same flag.
    client_.setCancellation(quitting_);
}

// The queue waits for its running job; a tool still running is stopped so that quitting never
// waits for the tool's own time-out.
ClaudeUsageController::~ClaudeUsageController() { quitting_->store(true); }

void ClaudeUsageController::check(std::function<void(Result)> completion) {
    // The job keeps its own copy of the client, and its answer is dropped if this controller
    // is gone by then.
    queue_.async([this, client = client_, completion = std::move(completion)]() mutable {
        auto fetched = client.fetch();
        runOnContextThread(this, [this, fetched = std::move(fetched), completion = std::move(completion)] {
            if (fetched) {
                lastLive_ = fetched.value();
                completion(Snapshot{fetched.value(), Source::live, false, std::nullopt});
                return;
            }
            fallBack(fetched.error(), completion);
        });
    });
}

void ClaudeUsageController::fallBack(Failure failure, const std::function<void(Result)> &completion) {
    const Date now = clock_->now();
    // A sign-out drops the cached live reading, so it can no longer stand in as lastLive.
    if (failure == Failure::notLoggedIn) lastLive_.reset();
    // Example: a live reading whose reset times are all still ahead is returned as lastLive with
    // the live failure attached, stale once it is more than 1800 seconds old.
    if (lastLive_ && cacheIsCurrent(*lastLive_, now)) {
        completion(Snapshot{*lastLive_, Source::lastLive, isStale(*lastLive_, now), failure});
        return;
    }
    // The history file is also read on queue_, because reading it blocks; staleness is judged
    // against the time the fallback began.
    queue_.async([this, store = store_, failure, completion, now] {
        auto desktop = store.latestSnapshot();
        runOnContextThread(this, [desktop = std::move(desktop), failure, completion, now] {
            if (desktop)
                completion(Snapshot{*desktop, Source::desktopCache, isStale(*desktop, now), failure});
            else
                completion(Unavailable{failure});
        });
    });
}

// When any reset time is recorded, the cache is current only while every one of them is still
// ahead; for example, a primary reset in 10 minutes and a secondary one 5 minutes ago gives false.
// Without reset times, an age from 0 to 1800 seconds counts as current.
bool ClaudeUsageController::cacheIsCurrent(const QuotaSnapshot &snapshot, Date now) {
    std::vector<Date> resets;
    if (snapshot.resetsAt) resets.push_back(*snapshot.resetsAt);
    if (snapshot.secondaryWindow && snapshot.secondaryWindow->resetsAt)
        resets.push_back(*snapshot.secondaryWindow->resetsAt);
    if (!resets.empty()) return std::all_of(resets.begin(), resets.end(), [now](Date reset) { return reset > now; });
    const double age = now.secondsSince(snapshot.observedAt);
    return age >= 0 && age <= freshSeconds;
}

// An observedAt in the future gives a negative age and also counts as stale.
bool ClaudeUsageController::isStale(const QuotaSnapshot &snapshot, Date now) {
    const double age = now.secondsSince(snapshot.observedAt);
    return age > freshSeconds || age < 0;
}
