#pragma once

#include "BrindleSleepHelper/RootOwner.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <memory>
#include <sys/types.h>

// Tests run as root in CI and as a normal user elsewhere. As root they play the helper's role with
// root's ids and give user files to unprivileged ids; as a normal user both parts are that user.
namespace TestIds {
bool isRoot();
RootOwner root();
// The user whose leases the tests write.
std::uint32_t user();
// A second user, for tests of several users or of a stranger's files; root only.
std::uint32_t otherUser();
} // namespace TestIds

// Makes a folder or file with exactly this owner (root only changes it) and mode.
void makeFolder(const QString &path, std::uint32_t owner, mode_t mode);
void writeFile(const QString &path, const QByteArray &content, std::uint32_t owner, mode_t mode);
QByteArray readFile(const QString &path);

struct FileFacts {
    bool exists = false;
    bool isRegular = false;
    bool isDirectory = false;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    mode_t mode = 0; // permission bits only
    ino_t inode = 0;
};
FileFacts factsOf(const QString &path); // of the path itself, links not followed

struct KillProcess {
    void operator()(QProcess *process) const;
};
using RunningProcess = std::unique_ptr<QProcess, KillProcess>;

// A long-running child process (a lease's owner) running as `uid`; killed and reaped when destroyed.
RunningProcess startProcessAs(std::uint32_t uid);
