#pragma once

#include <QString>

// Why one read of Codex's live rate limits gave no snapshot. The texts exist in Chinese only.
struct CodexRateLimitFailure {
    enum class Kind { serverError, cliMissing, launchFailed, exited, timedOut, busy, unreadable };

    Kind kind = Kind::unreadable;
    QString serverText; // what Codex said; serverError only

    static CodexRateLimitFailure serverError(QString text) { return {Kind::serverError, std::move(text)}; }
    static CodexRateLimitFailure of(Kind kind) { return {kind, {}}; }

    // The text shown after the quota refresher's prefix.
    QString message() const;

    bool operator==(const CodexRateLimitFailure &) const = default;
};

namespace CodexRateLimitFailures {
// A server text that means the tool could not reach the service (tested case-insensitively).
bool isNetworkError(const QString &text);
} // namespace CodexRateLimitFailures
