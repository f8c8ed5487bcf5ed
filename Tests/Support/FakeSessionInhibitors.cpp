/*
 * Two fake inhibitor services that record each request, hand out cookies and keep every released
 * cookie, so held() can report the ones still outstanding. A cookie is the call count after that
 * call, so the third Inhibit gets 3.
 */
#include "FakeSessionInhibitors.h"

namespace {
// Keeps the handed-out cookies not found in released, in hand-out order; releasing a cookie twice,
// or one never handed out, changes nothing.
QList<uint> stillHeld(const QList<uint> &handedOut, const QList<uint> &released) {
    QList<uint> held;
    for (const uint cookie : handedOut)
        if (!released.contains(cookie)) held.append(cookie);
    return held;
}
} // namespace

bool FakeGnomeSessionManager::registerOn(QDBusConnection bus) {
    return bus.registerService(QStringLiteral("org.gnome.SessionManager")) &&
           bus.registerObject(QStringLiteral("/org/gnome/SessionManager"), this, QDBusConnection::ExportAllSlots);
}

QList<uint> FakeGnomeSessionManager::held() const { return stillHeld(handedOut, released); }

uint FakeGnomeSessionManager::Inhibit(const QString &appId, uint toplevelXid, const QString &reason, uint flags) {
    calls.append(Call{appId, toplevelXid, reason, flags});
    // A refused call is still recorded and counted but answered with that D-Bus error and no
    // cookie. If the first call is refused, the next accepted one gets 2.
    if (!refusal.isEmpty()) {
        sendErrorReply(refusal, QStringLiteral("refused by the test"));
        return 0;
    }
    handedOut.append(static_cast<uint>(calls.size()));
    return handedOut.last();
}

void FakeGnomeSessionManager::Uninhibit(uint cookie) { released.append(cookie); }

bool FakePowerManagementInhibit::registerOn(QDBusConnection bus) {
    return bus.registerService(QStringLiteral("org.freedesktop.PowerManagement")) &&
           bus.registerObject(QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"), this,
                              QDBusConnection::ExportAllSlots);
}

QList<uint> FakePowerManagementInhibit::held() const { return stillHeld(handedOut, released); }

uint FakePowerManagementInhibit::Inhibit(const QString &application, const QString &reason) {
    calls.append({application, reason});
    handedOut.append(static_cast<uint>(calls.size()));
    return handedOut.last();
}

void FakePowerManagementInhibit::UnInhibit(uint cookie) { released.append(cookie); }
