#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QString>
#include <optional>

// Where the quota refresher writes its results and reads which provider is on show: the panel
// model in the application, a recorder in tests. Main thread only.
class QuotaRefreshModelWriter {
public:
    virtual ~QuotaRefreshModelWriter() = default;

    // Claude is on show when it is the selected provider, or when the island shows both.
    virtual QuotaProvider selectedQuotaProvider() const = 0;
    virtual bool islandShowsBothProviders() const = 0;

    // The panel's clock.
    virtual void updateNow(Date now) = 0;
    virtual void updateCodexStatus(const QString &status, const QString &detail) = 0;
    virtual void updateCodexSnapshot(const std::optional<QuotaSnapshot> &snapshot) = 0;
    virtual void updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status,
                              const QString &detail, bool stale) = 0;
};
