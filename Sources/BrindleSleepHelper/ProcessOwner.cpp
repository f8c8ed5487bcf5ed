#include "BrindleSleepHelper/ProcessOwner.h"

#include "BrindleSleepHelper/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>

namespace {
// The effective user id from /proc/<pid>/status ("Uid:" then real, effective, saved and file-system
// ids); none when the process is gone or the file cannot be read.
std::optional<std::uint32_t> effectiveUid(std::int32_t pid) {
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/status";
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isValid()) return std::nullopt;
    QByteArray status;
    char buffer[4096];
    while (status.size() < 64 * 1024) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        status.append(buffer, got);
    }
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        if (ids.size() < 2) return std::nullopt;
        bool ok = false;
        const uint uid = ids[1].toUInt(&ok);
        return ok ? std::optional<std::uint32_t>(uid) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace

bool ProcessOwner::runsAs(std::int32_t pid, std::uint32_t uid) {
    if (pid <= 0 || ::kill(pid, 0) != 0) return false;
    return effectiveUid(pid) == uid;
}
