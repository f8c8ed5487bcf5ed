/*
 * Starts a copy of sleep through /bin/sh, so that a held file can be opened as descriptor 3 and,
 * when asked, a pseudo-terminal made the controlling terminal before the exec. The destructor
 * kills and reaps the child, then closes the master side.
 */
#include "StandInProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

StandInProcess::StandInProcess(const Options &options) {
    QByteArray slave;
    if (options.onTerminal) {
        // O_NOCTTY keeps the test process itself from taking the pseudo-terminal as its
        // controlling terminal.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        // On any failure the slave name stays empty, so the child runs without a terminal and
        // terminalName is empty.
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            slave = QByteArray(::ptsname(master_));
            terminalName_ = QString::fromLatin1(slave).mid(5); // without "/dev/"
        }
    }
    // sh opens the held file as descriptor 3 and becomes the tool, which keeps both.
    QString script = QStringLiteral("exec \"$0\" 600");
    if (!options.heldFile.isEmpty()) script += QStringLiteral(" 3<\"$1\"");
    process_.setProgram(QStringLiteral("/bin/sh"));
    process_.setArguments({QStringLiteral("-c"), script, options.executable, options.heldFile});
    if (!options.workingDirectory.isEmpty()) process_.setWorkingDirectory(options.workingDirectory);
    // All three streams start on the null device; on a terminal the child modifier replaces them
    // with the slave.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    if (!slave.isEmpty()) {
        // The slave name is captured by value because the lambda runs in the forked child.
        process_.setChildProcessModifier([slave] {
            // A new session whose controlling terminal is the pseudo-terminal, as a terminal
            // emulator gives the shell of each tab.
            ::setsid();
            const int fd = ::open(slave.constData(), O_RDWR);
            // If the slave cannot be opened, the child keeps its new session and the null streams.
            if (fd < 0) return;
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            // A descriptor of 2 or less has just become a standard stream and must stay open.
            if (fd > 2) ::close(fd);
        });
    }
    process_.start();
    // The outcome is not checked here; callers ask isRunning.
    process_.waitForStarted();
}

StandInProcess::~StandInProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
    // The master stays open while the child lives, so the pseudo-terminal stays in use.
    if (master_ >= 0) ::close(master_);
}

bool StandInProcess::installSleepCopy(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(path);
    const QString sleep = QFileInfo::exists(QStringLiteral("/bin/sleep")) ? QStringLiteral("/bin/sleep")
                                                                          : QStringLiteral("/usr/bin/sleep");
    return QFile::copy(sleep, path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
