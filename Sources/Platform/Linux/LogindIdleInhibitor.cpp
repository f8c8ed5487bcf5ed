/*
 * Holds a systemd-logind idle inhibitor lock. acquire sends Inhibit asynchronously and keeps a
 * duplicate of the returned descriptor; release closes it. request_ numbers every acquire and
 * release, so a reply that arrives after a release or a newer acquire closes its lock and reports
 * false.
 */
#include "Platform/Linux/LogindIdleInhibitor.h"
#include "BrindleCore/Foundation/AppIdentity.h"
#include "Platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>

QString LogindIdleInhibitor::reason() {
    return AppIdentity::brandName() + QStringLiteral(": running tasks while display is asleep");
}

LogindIdleInhibitor::LogindIdleInhibitor(QDBusConnection bus, QObject *parent)
    : QObject(parent), bus_(std::move(bus)) {}

LogindIdleInhibitor::~LogindIdleInhibitor() { release(); }

void LogindIdleInhibitor::acquire(std::function<void(bool held)> done) {
    // Drops any held lock and advances request_, so a reply still pending from an earlier acquire
    // is treated as stale.
    release();
    const int request = ++request_;
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // Who and why are what `systemd-inhibit --list` shows the user.
    call << QStringLiteral("idle") << AppIdentity::brandName() << reason() << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, done](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        int lock = -1;
        if (reply.isError())
            qCWarning(platformLog) << "logind refused the idle lock:" << reply.error().name()
                                   << reply.error().message();
        if (!reply.isError() && reply.value().isValid())
            lock = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (request != request_) {
            // Released or asked again meanwhile: this lock is nobody's.
            if (lock >= 0) ::close(lock);
            done(false);
            return;
        }
        // On error or an invalid descriptor lock is -1, so isHeld is false and done gets false.
        descriptor_ = lock;
        done(lock >= 0);
    });
}

void LogindIdleInhibitor::release() {
    ++request_;
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}
