#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A dbus-daemon of the test's own, so D-Bus tests never reach the user's session bus. It starts no
// service of the system's (private-session-bus.conf), whatever a test asks for.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    bool isRunning() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A new connection to the private bus under its own connection name.
    QDBusConnection connect(const QString &connectionName) const;

private:
    QTemporaryDir socketFolder_;
    QProcess daemon_;
    QString address_;
    mutable QStringList connectionNames_;
};
