#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleSleepHelper/HelperError.h"

#include <QStringList>

// The only environment a program started by the helper gets: whatever called the helper as root
// chooses none of it.
namespace FixedEnvironment {
inline constexpr const char *path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
inline constexpr const char *locale = "LC_ALL=C";
} // namespace FixedEnvironment

// Starts the program at an absolute path directly (no shell) with fixed arguments and the fixed
// environment, standard streams inherited, and waits for it. A program that cannot be started fails
// with the system's wording; a non-zero status fails with commandFailed unless `allowFailure`.
// Gives the exit status (128 + the signal for a program killed by one).
Result<int, HelperFailure> runFixed(const QString &program, const QStringList &arguments, bool allowFailure);
