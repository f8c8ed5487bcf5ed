#include "BrindleSleepHelper/LogindSleepOverride.h"

#include "BrindleCore/Foundation/AppIdentity.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <cerrno>
#include <fcntl.h>

LogindSleepOverride::LogindSleepOverride(QDBusConnection bus, int timeoutMilliseconds)
    : bus_(std::move(bus)), timeoutMilliseconds_(timeoutMilliseconds) {}

Result<bool, HelperFailure> LogindSleepOverride::isSleepDisabled() {
    return Result<bool, HelperFailure>::success(lock_.isValid());
}

std::optional<HelperFailure> LogindSleepOverride::switchSleepDisabled(bool disabled) {
    if (!disabled) {
        lock_.reset();
        return std::nullopt;
    }
    if (lock_.isValid()) return std::nullopt;
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle:handle-lid-switch") << AppIdentity::brandName()
         << QStringLiteral("Keep-awake is on") << QStringLiteral("block");
    // The wait keeps the event loop turning; the lease service's busy flag turns away a round
    // that its timer starts meanwhile.
    const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, timeoutMilliseconds_);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return HelperFailure::described(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().constFirst().canConvert<QDBusUnixFileDescriptor>())
        return HelperFailure::of(HelperError::commandFailed);
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) return HelperFailure::of(HelperError::commandFailed);
    // The reply owns its descriptor and closes it; the lock lives on in a copy of our own.
    UniqueFd lock(::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0));
    if (!lock.isValid()) return HelperFailure::fromErrno(errno);
    lock_ = std::move(lock);
    return std::nullopt;
}
