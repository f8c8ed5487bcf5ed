#pragma once

#include <QString>
#include <functional>

// The waiter outlives the application: it waits for it to quit, swaps the new files in, starts
// the version that is in place at the end (new or old), and leaves an outcome file that the next
// launch reads. It runs as the user who ran the application, never as root.
struct UpdateWaiterArguments {
    qint64 applicationPid = 0;
    QString packageRoot;
    QString prefix;
    QString workingDirectory; // "BrindleUpdate-<id>": removed whatever the outcome
    QString version;
    QString outcomeFile;
};

struct UpdateWaiterHooks {
    std::function<bool(qint64 pid)> isAlive;
    std::function<void()> pause;                       // between two looks at the application
    std::function<bool(const QString &program)> start; // empty: start nothing
    int attempts = 120;                                // 120 pauses of 0.25 s: 30 s
};

namespace UpdateWaiter {
enum ExitStatus : int {
    installed = 0,
    applicationStillRunning = 70, // nothing changed
    nothingToInstall = 71,        // package or installed program missing; nothing changed
    rolledBack = 72,              // the new files could not be put in place or started
    installedNotStarted = 73,     // root put the new files in place, but they would not start
};

int run(const UpdateWaiterArguments &arguments, const UpdateWaiterHooks &hooks);
// For a prefix that root swapped (`packageRoot` unused): waits for the application to quit and
// for root's status, then starts what is in place as the user (nothing when `hooks.start` is
// empty). Root waits 30 s for the application too, so its status is awaited twice as long before
// giving up.
int restartAfterPrivileged(const UpdateWaiterArguments &arguments, const QString &statusFile,
                           const UpdateWaiterHooks &hooks);
// The hooks of the real program: kill(pid, 0), a quarter-second sleep, a detached start.
UpdateWaiterHooks systemHooks();
} // namespace UpdateWaiter
