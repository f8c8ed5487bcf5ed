/*
 * Implements the fake logind manager: once registered on a bus, each Inhibit call is recorded,
 * then either refused with the configured error or answered with a pipe's write end while the read
 * end stays here. isHeld polls that read end to tell whether the caller still holds the lock, and
 * the destructor closes the read ends.
 */
#include "FakeLogindManager.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

FakeLogindManager::~FakeLogindManager() {
    for (const int fd : readEnds_)
        ::close(fd);
}

bool FakeLogindManager::registerOn(QDBusConnection bus) {
    return bus.registerService(QStringLiteral("org.freedesktop.login1")) &&
           bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots);
}

bool FakeLogindManager::isHeld(int index) const {
    pollfd entry{readEnds_.at(index), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 0; // the last write end closed: the read end reports hang-up
}

QDBusUnixFileDescriptor FakeLogindManager::Inhibit(const QString &what, const QString &who, const QString &why,
                                                   const QString &mode) {
    calls.append(Call{what, who, why, mode});
    if (!refusal.isEmpty()) {
        sendErrorReply(refusal, QStringLiteral("refused by the test"));
        return {};
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    readEnds_.append(ends[0]);
    QDBusUnixFileDescriptor lock(ends[1]); // takes a copy of its own
    ::close(ends[1]);
    return lock;
}
