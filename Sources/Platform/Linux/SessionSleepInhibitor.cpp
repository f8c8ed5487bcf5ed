/*
 * Holds a sleep inhibitor on the desktop session bus. It asks GNOME's session manager first and
 * falls back to the freedesktop power-management interface when GNOME errors. Each acquire
 * releases any earlier hold and numbers its request. Both replies meet in answered, which records
 * the granting holder and its cookie, or lets a stale grant go at once. release and letGo undo a
 * hold through the same interface that granted it.
 */
#include "Platform/Linux/SessionSleepInhibitor.h"

#include "Platform/Linux/LogindIdleInhibitor.h"
#include "Platform/PlatformLog.h"
#include "Platform/Power/CombinedIdleInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <vector>

namespace {
constexpr int busTimeoutMilliseconds = 10000;

QDBusMessage gnomeSessionCall(const QString &method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.gnome.SessionManager"),
                                          QStringLiteral("/org/gnome/SessionManager"),
                                          QStringLiteral("org.gnome.SessionManager"), method);
}

QDBusMessage freedesktopCall(const QString &method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.PowerManagement"),
                                          QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"),
                                          QStringLiteral("org.freedesktop.PowerManagement.Inhibit"), method);
}
} // namespace

SessionSleepInhibitor::SessionSleepInhibitor(QDBusConnection sessionBus, QString applicationId, QString reason,
                                             QObject *parent)
    : QObject(parent), bus_(std::move(sessionBus)), applicationId_(std::move(applicationId)),
      reason_(std::move(reason)) {}

SessionSleepInhibitor::~SessionSleepInhibitor() { release(); }

// Pairs the logind lock on the system bus with this session-bus hold, both under the same reason,
// inside one CombinedIdleInhibitor.
std::unique_ptr<IdleInhibitor> SessionSleepInhibitor::withLogind(QDBusConnection systemBus,
                                                                 QDBusConnection sessionBus) {
    std::vector<std::unique_ptr<IdleInhibitor>> parts;
    parts.push_back(std::make_unique<LogindIdleInhibitor>(std::move(systemBus)));
    // This is the same application id that notifications send as their desktop-entry hint.
    parts.push_back(std::make_unique<SessionSleepInhibitor>(
        std::move(sessionBus), QStringLiteral("local.tessmark.brindle"), LogindIdleInhibitor::reason()));
    return std::make_unique<CombinedIdleInhibitor>(std::move(parts));
}

void SessionSleepInhibitor::acquire(std::function<void(bool held)> done) {
    release();
    // Taken after release's own increment, so any answer pending from an earlier acquire no longer
    // matches.
    const int request = ++request_;
    // request_ has already advanced, so a reply pending from an earlier acquire is still
    // discarded.
    if (!bus_.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = gnomeSessionCall(QStringLiteral("Inhibit"));
    call << applicationId_ << 0u << reason_ << gnomeSuspend; // no window of ours is the reason
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, busTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, done](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // A stale request goes to answered even when GNOME failed. A superseded acquire therefore
        // reports false without trying freedesktop, and a successful GNOME reply is judged there.
        if (reply.type() == QDBusMessage::ReplyMessage || request != request_) {
            answered(Holder::gnomeSession, request, reply, done);
            return;
        }
        askFreedesktop(request, done); // not GNOME, or it refused
    });
}

void SessionSleepInhibitor::askFreedesktop(int request, std::function<void(bool)> done) {
    QDBusMessage call = freedesktopCall(QStringLiteral("Inhibit"));
    call << applicationId_ << reason_;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, busTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, done](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        answered(Holder::freedesktop, request, w->reply(), done);
    });
}

void SessionSleepInhibitor::answered(Holder holder, int request, const QDBusMessage &reply,
                                     std::function<void(bool)> done) {
    // Granted only on a reply carrying exactly one uint cookie. A normal reply of another shape
    // counts as refused and is not logged, since it is no error message.
    const bool granted = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
                         reply.arguments().first().metaType() == QMetaType::fromType<uint>();
    if (!granted && reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(platformLog) << "No session inhibitor:" << reply.errorName() << reply.errorMessage();
    const unsigned int cookie = granted ? reply.arguments().first().toUInt() : 0;
    // A grant that arrives for a superseded request is released at once, so no hold stays behind
    // that release could not reach.
    if (request != request_) {
        // Released or asked again meanwhile: this hold is nobody's.
        if (granted) letGo(holder, cookie);
        done(false);
        return;
    }
    if (granted) {
        holder_ = holder;
        cookie_ = cookie;
    }
    done(granted);
}

void SessionSleepInhibitor::release() {
    ++request_;
    // holder_ is set only for a granted hold, so a zero cookie is never sent here.
    if (holder_ != Holder::none) letGo(holder_, cookie_);
    holder_ = Holder::none;
    cookie_ = 0;
}

void SessionSleepInhibitor::letGo(Holder holder, unsigned int cookie) {
    // The interfaces spell the method differently, Uninhibit and UnInhibit. A cookie is only
    // meaningful to the service that issued it.
    QDBusMessage call = holder == Holder::gnomeSession ? gnomeSessionCall(QStringLiteral("Uninhibit"))
                                                       : freedesktopCall(QStringLiteral("UnInhibit"));
    call << cookie;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, busTimeoutMilliseconds), this);
    // Nobody waits for this reply. The caller has already forgotten the hold, so a failure is only
    // logged.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError())
            qCWarning(platformLog) << "Could not let go of the session inhibitor:" << w->error().message();
    });
}
