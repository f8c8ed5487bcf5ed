#include "Platform/Linux/LinuxDisplayPower.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

LinuxDisplayPower::LinuxDisplayPower(QString x11Display, QString xset, QDBusConnection sessionBus, QObject *parent)
    : QObject(parent), x11Display_(std::move(x11Display)), xset_(std::move(xset)), sessionBus_(std::move(sessionBus)) {}

LinuxDisplayPower *LinuxDisplayPower::system(QObject *parent) {
    return new LinuxDisplayPower(QProcessEnvironment::systemEnvironment().value(QStringLiteral("DISPLAY")),
                                 QStringLiteral("/usr/bin/xset"), QDBusConnection::sessionBus(), parent);
}

void LinuxDisplayPower::turnOff(std::function<void(bool succeeded)> done) {
    if (x11Display_.isEmpty() || !QFileInfo(xset_).isExecutable()) {
        activateScreenSaver(std::move(done));
        return;
    }
    auto *process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x11Display_);
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto finish = [process, done](bool succeeded) {
        process->deleteLater();
        done(succeeded);
    };
    connect(process, &QProcess::finished, this, [process, finish](int code, QProcess::ExitStatus status) {
        process->disconnect();
        finish(status == QProcess::NormalExit && code == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->disconnect();
        finish(false);
    });
    process->start(xset_, {QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")});
}

void LinuxDisplayPower::activateScreenSaver(std::function<void(bool)> done) {
    if (!sessionBus_.isConnected()) {
        done(false);
        return;
    }
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"));
    call << true;
    auto *watcher = new QDBusPendingCallWatcher(sessionBus_.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        done(!reply.isError() && reply.value());
    });
}
