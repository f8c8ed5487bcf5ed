/*
 * Provides the ids and file helpers shared by the helper tests. As root, they use fixed non-root
 * uids and really chown what they create; otherwise the current user plays both root and user, and
 * ownership stays as created. Files and folders get their final mode by chmod after creation, so
 * the umask does not affect it. A sleeping child process can be started under another uid to act
 * as a lease owner.
 */
#include "SleepHelperTestSupport.h"

#include <QFile>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

bool TestIds::isRoot() { return ::geteuid() == 0; }

RootOwner TestIds::root() { return isRoot() ? RootOwner{0, 0} : RootOwner{::geteuid(), ::getegid()}; }

std::uint32_t TestIds::user() { return isRoot() ? 65534 : ::geteuid(); }

std::uint32_t TestIds::otherUser() { return 65533; }

void makeFolder(const QString &path, std::uint32_t owner, mode_t mode) {
    const QByteArray local = path.toLocal8Bit();
    // The folder is created 0700 and then chmodded, so its final mode is exact whatever the umask;
    // lchown changes the path itself even if it is a link.
    ASSERT_EQ(::mkdir(local.constData(), 0700), 0) << path.toStdString();
    if (TestIds::isRoot()) {
        ASSERT_EQ(::lchown(local.constData(), owner, TestIds::root().gid), 0);
    }
    ASSERT_EQ(::chmod(local.constData(), mode), 0);
}

void writeFile(const QString &path, const QByteArray &content, std::uint32_t owner, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    const QByteArray local = path.toLocal8Bit();
    if (TestIds::isRoot()) {
        ASSERT_EQ(::lchown(local.constData(), owner, TestIds::root().gid), 0);
    }
    ASSERT_EQ(::chmod(local.constData(), mode), 0);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

FileFacts factsOf(const QString &path) {
    struct stat info {};
    // lstat reports a link itself rather than its target; a missing path gives an empty FileFacts.
    if (::lstat(path.toLocal8Bit().constData(), &info) != 0) return {};
    return FileFacts{true,        S_ISREG(info.st_mode), S_ISDIR(info.st_mode),
                     info.st_uid, info.st_gid,           info.st_mode & 07777,
                     info.st_ino};
}

void KillProcess::operator()(QProcess *process) const {
    process->kill();
    // The process gets up to five seconds after the kill to finish, and only then is the QProcess
    // deleted.
    process->waitForFinished(5000);
    delete process;
}

RunningProcess startProcessAs(std::uint32_t uid) {
    RunningProcess process(new QProcess);
    process->setProgram(QStringLiteral("/bin/sleep"));
    process->setArguments({QStringLiteral("600")});
    if (TestIds::isRoot()) {
        // Only as root does the child drop its groups and switch to the given uid; if any step
        // fails it exits with 127, so sleep never runs with the parent's ids.
        process->setChildProcessModifier([uid] {
            // In the child between fork and exec: only async-signal-safe calls.
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(127);
        });
    }
    process->start();
    // A start that fails within five seconds returns null; the deleter then kills and frees the
    // process.
    if (!process->waitForStarted(5000)) return nullptr;
    return process;
}
