/*
 * Runs a private Xvfb for the object's lifetime and learns its display from the number Xvfb writes
 * on standard output. The display stays empty when Xvfb is not found or stops before writing a
 * line.
 */
#include "PrivateXServer.h"

#include <QStandardPaths>

PrivateXServer::PrivateXServer() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    // The server picks a free display and writes its number once it accepts connections.
    process_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("640x480x24")});
    // Ends once a whole line is readable or the process is no longer running.
    while (process_.state() != QProcess::NotRunning && !process_.canReadLine())
        process_.waitForReadyRead(1000);
    const QByteArray line = process_.readLine().trimmed();
    // A line "3" gives the display ":3"; an empty line leaves the display empty.
    if (!line.isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(line);
}

PrivateXServer::~PrivateXServer() {
    process_.terminate();
    process_.waitForFinished(10000);
}
