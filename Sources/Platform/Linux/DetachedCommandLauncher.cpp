#include "Platform/Linux/DetachedCommandLauncher.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

void DetachedCommandLauncher::launch(const SystemActionCommand &command) {
    if (const auto *call = std::get_if<SessionBusCall>(&command)) {
        QDBusMessage message = QDBusMessage::createMethodCall(call->service, call->path, call->interface, call->method);
        message.setArguments(call->arguments);
        message.setAutoStartService(false);
        bus_.asyncCall(message);
        return;
    }
    const ProgramCall program = std::get<ProgramCall>(command);
    const QStringList folders = searchPath_.split(u':', Qt::SkipEmptyParts);
    QThreadPool::globalInstance()->start([program, folders] {
        const QString path = QStandardPaths::findExecutable(program.program, folders);
        if (path.isEmpty()) return;
        QProcess process;
        process.setProgram(path);
        process.setArguments(program.arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.startDetached();
    });
}
