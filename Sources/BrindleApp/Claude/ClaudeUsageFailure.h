#pragma once

#include <QString>

// Why the live Claude reading gave no snapshot.
enum class ClaudeUsageFailure { cliMissing, notLoggedIn, noUsageWindows, timedOut, launchFailed };

namespace ClaudeUsageFailures {
// The text the panels show for it (Chinese in both interface languages).
QString message(ClaudeUsageFailure failure);
} // namespace ClaudeUsageFailures
