#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads what the Claude side prints and keeps: the tool's sign-in status, its usage text and the
// desktop app's usage history. Pure and callable from any thread; every malformed input gives
// none (a bad line, reset text or sample only drops itself).
namespace ClaudeUsageParser {

// The two windows Claude reports, with the lengths they always have.
inline constexpr double sessionWindowSeconds = 18000;
inline constexpr double weeklyWindowSeconds = 604800;

struct CLIAuthStatus {
    bool loggedIn = false;
    std::optional<QString> planName; // "Max", "Pro", "Team", "Enterprise", "Free"

    bool operator==(const CLIAuthStatus &) const = default;
};

// The JSON of "claude auth status": an object whose "loggedIn" is a boolean.
std::optional<CLIAuthStatus> cliAuthStatus(const QByteArray &standardOutput);

// The usage text: the first "Current session" and "Current week (all models)" lines count.
// `now` dates the snapshot and anchors the reset times, which carry no year or date of their own.
std::optional<QuotaSnapshot> cliUsageSnapshot(const QString &text, Date now, const std::optional<QString> &planName);

// The newest sample of the desktop app's usage history.
std::optional<QuotaSnapshot> desktopHistorySnapshot(const QByteArray &contents);

} // namespace ClaudeUsageParser
