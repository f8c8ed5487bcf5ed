/*
 * Starts a dbus-daemon in the constructor on a socket inside a temporary folder and takes the bus
 * address from the first line the daemon prints; an empty address means no bus. connect records
 * each connection name so the destructor can drop every connection before it stops the daemon.
 */
#include "PrivateSessionBus.h"

PrivateSessionBus::PrivateSessionBus() {
    // If the temporary folder could not be made, the address stays empty and isRunning reports
    // false.
    if (!socketFolder_.isValid()) return;
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--config-file=" BRINDLE_PRIVATE_BUS_CONFIG),
                          QStringLiteral("--address=unix:dir=") + socketFolder_.path(), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) return;
    // Reads until a whole line is available, which with --print-address=1 is the address on
    // standard output; the loop also ends when five seconds pass with nothing new to read.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    // Each connection made through connect is dropped first, while the daemon is still running.
    for (const QString &name : connectionNames_)
        QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    // terminate asks the daemon to stop; kill is used only when it has not exited within three
    // seconds.
    if (!daemon_.waitForFinished(3000)) {
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString &connectionName) const {
    // The name is recorded before connecting, so the destructor disconnects it even if this
    // connection fails.
    connectionNames_.append(connectionName);
    return QDBusConnection::connectToBus(address_, connectionName);
}
