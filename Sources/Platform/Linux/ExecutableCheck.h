#pragma once

#include <QString>
#include <sys/types.h>

namespace ExecutableCheck {

// A regular file (links resolved) that this process may execute.
bool isExecutableFile(const QString &path);

// The stand-in for a code-signature check before running an outside tool: the file, after its
// links are resolved, is a regular executable file owned by root or by `uid` and writable by no
// one else, and every folder from it up to "/" is owned by root or `uid` and writable by no one
// else (a sticky folder such as /tmp does not qualify).
bool isTrustedExecutable(const QString &path, uid_t uid);

} // namespace ExecutableCheck
