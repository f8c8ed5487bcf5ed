#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QString>
#include <optional>

// The usage history that the Claude desktop app keeps. Blocking: for a worker thread.
class ClaudeDesktopUsageStore {
public:
    static constexpr qint64 maximumFileSize = 2097152;

    explicit ClaudeDesktopUsageStore(const QString &home);

    QString historyFilePath() const { return historyFilePath_; }
    // The newest sample, from a regular file of 1 byte to 2 MiB; anything else gives none.
    std::optional<QuotaSnapshot> latestSnapshot() const;

private:
    QString historyFilePath_;
};
