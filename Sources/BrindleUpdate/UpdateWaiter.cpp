#include "BrindleUpdate/UpdateWaiter.h"

#include "BrindleUpdate/UpdateOutcome.h"
#include "BrindleUpdate/UpdateSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace UpdateWaiter {

namespace {
// Whatever the outcome, the download and what was unpacked from it are of no more use. Only a
// folder named as the application names it is removed: the path comes from the command line.
void removeWorkingFolder(const QString &folder) {
    if (QFileInfo(folder).fileName().startsWith(QStringLiteral("BrindleUpdate-")) && QFileInfo(folder).isDir())
        QDir(folder).removeRecursively();
}

int finish(const UpdateWaiterArguments &arguments, int status) {
    removeWorkingFolder(arguments.workingDirectory);
    UpdateOutcome::write(arguments.outcomeFile, UpdateOutcome{arguments.version, status});
    return status;
}
} // namespace

int run(const UpdateWaiterArguments &arguments, const UpdateWaiterHooks &hooks) {
    bool quit = false;
    for (int attempt = 0; attempt < hooks.attempts; ++attempt) {
        if (!hooks.isAlive(arguments.applicationPid)) {
            quit = true;
            break;
        }
        hooks.pause();
    }
    if (!quit && hooks.isAlive(arguments.applicationPid)) return finish(arguments, applicationStillRunning);

    const QString program = arguments.prefix + QStringLiteral("/bin/BrindleApp");
    if (!QFileInfo(arguments.packageRoot).isDir() || !QFileInfo(program).isFile())
        return finish(arguments, nothingToInstall);

    const QString backup = arguments.prefix + QStringLiteral("/lib/brindle/.update-backup-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    UpdateSwap swap(arguments.packageRoot, arguments.prefix, backup);
    if (swap.apply() && hooks.start(program)) {
        swap.discardBackup();
        return finish(arguments, installed);
    }
    // Whatever is in place now is the old version, which the user gets back.
    swap.rollBack();
    hooks.start(program);
    return finish(arguments, rolledBack);
}

int restartAfterPrivileged(const UpdateWaiterArguments &arguments, const QString &statusFile,
                           const UpdateWaiterHooks &hooks) {
    const QByteArray expectedPid = QByteArray::number(arguments.applicationPid) + ' ';
    std::optional<int> status;
    for (int attempt = 0; attempt < hooks.attempts * 2 && !status; ++attempt) {
        QFile file(statusFile);
        if (!hooks.isAlive(arguments.applicationPid) && file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.read(64);
            bool ok = false;
            const int value = text.startsWith(expectedPid) ? text.mid(expectedPid.size()).toInt(&ok) : 0;
            if (ok) status = value;
        }
        // Emptied, the file tells root that the status has arrived, and root removes it.
        if (status) {
            const int fd =
                ::open(QFile::encodeName(statusFile).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        if (!status) hooks.pause();
    }
    // Root saw the application still running: it changed nothing, and it runs still.
    if (!status || *status == applicationStillRunning) return finish(arguments, applicationStillRunning);
    // Whatever root left in place is started by the user, never by root. Root has no way back
    // once it has swapped, so a new version that does not start is still the one installed.
    if (!hooks.start) return finish(arguments, *status);
    const bool started = hooks.start(arguments.prefix + QStringLiteral("/bin/BrindleApp"));
    return finish(arguments, *status == installed && !started ? installedNotStarted : *status);
}

UpdateWaiterHooks systemHooks() {
    UpdateWaiterHooks hooks;
    hooks.isAlive = [](qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); };
    hooks.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    hooks.start = [](const QString &program) { return QProcess::startDetached(program, {}); };
    return hooks;
}

} // namespace UpdateWaiter
