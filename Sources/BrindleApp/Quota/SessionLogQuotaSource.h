#pragma once

#include "BrindleApp/Quota/CodexSessionLogSource.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/SessionLog/QuotaStore.h"

#include <QString>

// The Codex tool's own session logs under the user's home: ~/.codex/sessions.
class SessionLogQuotaSource final : public CodexSessionLogSource {
public:
    explicit SessionLogQuotaSource(const Environment &environment, std::shared_ptr<FolderTreeWatch> watch = nullptr)
        : sessionsRoot_(QuotaStore::codexSessionsFolder(environment)), store_(std::move(watch)) {}

    std::optional<QuotaSnapshot> latestSnapshot() const override { return store_.latestSnapshot(sessionsRoot_); }
    const QString &sessionsRoot() const { return sessionsRoot_; }

private:
    QString sessionsRoot_; // fixed at creation, so reading it from the worker is safe
    // Remembers the logs it read, so that a refresh over unchanged logs opens none of them.
    QuotaStore store_;
};
