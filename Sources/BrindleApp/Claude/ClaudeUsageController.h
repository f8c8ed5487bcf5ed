#pragma once

#include "BrindleApp/Claude/ClaudeCLIUsageClient.h"
#include "BrindleApp/Claude/ClaudeDesktopUsageStore.h"
#include "BrindleApp/Claude/ClaudeUsageSource.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/SerialQueue.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Reads how much of Claude's quota is left: live from the tool, else the last live reading while
// it is current, else the desktop app's history. The tool and the file are read on the
// controller's own worker; its state is the main thread's. The caller keeps checks from
// overlapping.
class ClaudeUsageController final : public QObject, public ClaudeUsageSource {
    Q_OBJECT

public:
    // A reading older than this, or dated after now, is stale; one without reset times is
    // current only while no older than this.
    static constexpr double freshSeconds = 1800;

    ClaudeUsageController(ClaudeCLIUsageClient client, ClaudeDesktopUsageStore store,
                          std::shared_ptr<const Clock> clock, QObject *parent = nullptr);
    ~ClaudeUsageController() override;

    void check(std::function<void(Result)> completion) override;

    const std::optional<QuotaSnapshot> &lastLive() const { return lastLive_; }

private:
    static bool cacheIsCurrent(const QuotaSnapshot &snapshot, Date now);
    static bool isStale(const QuotaSnapshot &snapshot, Date now);
    void fallBack(Failure failure, const std::function<void(Result)> &completion);

    ClaudeCLIUsageClient client_;
    ClaudeDesktopUsageStore store_;
    std::shared_ptr<const Clock> clock_;
    std::optional<QuotaSnapshot> lastLive_;
    std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
    SerialQueue queue_; // last: it finishes its running job before the rest goes
};
