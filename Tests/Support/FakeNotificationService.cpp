/*
 * Serves the notification interface on whichever bus registerOn gets, and keeps that bus so
 * invokeAction can emit ActionInvoked on it later. Notify records each call and hands out ids, and
 * the other methods answer with fixed values.
 */
#include "FakeNotificationService.h"

#include <QDBusMessage>

bool FakeNotificationService::registerOn(QDBusConnection bus) {
    bus_ = bus;
    // Both the service name and the object path must register; the name is tried first, and if it
    // fails the object is never registered.
    return bus_.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
           bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

void FakeNotificationService::invokeAction(uint id, const QString &actionKey) {
    auto signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    bus_.send(signal);
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int) {
    // A nonzero replacesId comes back unchanged, so replacing notification 3 returns 3 again.
    // Otherwise ids count up from 1, and a replacement does not use up a number.
    const uint id = replacesId != 0 ? replacesId : nextId_++;
    calls.append(Call{appName, replacesId, summary, body, actions, hints, id, appIcon});
    return id;
}

QStringList FakeNotificationService::GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version, QString &specVersion) {
    vendor = QStringLiteral("test");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

void FakeNotificationService::CloseNotification(uint) {}
