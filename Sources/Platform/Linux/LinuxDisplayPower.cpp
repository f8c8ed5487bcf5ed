/*
 * Turns the displays off by trying several desktop mechanisms one after another, stopping at the
 * first that reports success. turnOff builds the ordered list of asynchronous attempts, and
 * tryInTurn chains them. Each attempt receives a continuation that either finishes with true or
 * starts the next attempt. The D-Bus attempts share callBus, which treats any error reply as
 * failure. The X11 attempt runs xset twice through runXset, querying DPMS support before forcing
 * the screens off. done gets false once the last attempt has failed.
 */
#include "Platform/Linux/LinuxDisplayPower.h"
#include "Platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
// Bounds each D-Bus call, so a service that never answers delays falling through to the next
// attempt by at most ten seconds.
constexpr int busTimeoutMilliseconds = 10000;
// Caps the xset output kept in memory; only the query's text is inspected.
constexpr qint64 xsetOutputLimit = 64 * 1024;
} // namespace

LinuxDisplayPower::LinuxDisplayPower(QString x11Display, QString xset, QDBusConnection sessionBus, QObject *parent)
    : QObject(parent), x11Display_(std::move(x11Display)), xset_(std::move(xset)), sessionBus_(std::move(sessionBus)) {}

LinuxDisplayPower *LinuxDisplayPower::system(QString x11Display, QObject *parent) {
    return new LinuxDisplayPower(std::move(x11Display), QStringLiteral("/usr/bin/xset"), QDBusConnection::sessionBus(),
                                 parent);
}

void LinuxDisplayPower::turnOff(std::function<void(bool succeeded)> done) {
    // The order is the priority: on GNOME, for example, the Mutter call succeeds and the KDE, xset
    // and screen-saver attempts never run.
    auto attempts = std::make_shared<std::vector<Attempt>>(std::vector<Attempt>{
        [this](auto next) { mutterPowerSave(std::move(next)); },
        [this](auto next) { kdeTurnOffScreen(std::move(next)); },
        [this](auto next) { x11Dpms(std::move(next)); },
        [this](auto next) { freedesktopScreenSaver(std::move(next)); },
    });
    tryInTurn(std::move(attempts), 0, std::move(done));
}

void LinuxDisplayPower::tryInTurn(std::shared_ptr<std::vector<Attempt>> attempts, std::size_t index,
                                  std::function<void(bool)> done) {
    if (index >= attempts->size()) {
        done(false);
        return;
    }
    const Attempt attempt = (*attempts)[index];
    // The continuation shares ownership of the attempt list, so the list lives until the chain
    // ends. Success ends the chain at once; failure moves to index + 1, and past the end
    // done(false) runs.
    attempt([this, attempts, index, done](bool succeeded) {
        if (succeeded)
            done(true);
        else
            tryInTurn(attempts, index + 1, done);
    });
}

void LinuxDisplayPower::callBus(const QString &service, const QString &path, const QString &interface,
                                const QString &method, const QVariantList &arguments, bool needsTrueReply,
                                std::function<void(bool)> done) {
    // With no connection there is nothing to wait for, so failing at once lets the chain move on.
    if (!sessionBus_.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(sessionBus_.asyncCall(call, busTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done, needsTrueReply, service, method](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                // Error replies and timeouts both arrive as error messages. A missing service, a
                // refusal or no answer within ten seconds all count as failure.
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    qCWarning(platformLog)
                        << "D-Bus" << service << method << "failed:" << reply.errorName() << reply.errorMessage();
                    done(false); // absent service, refused or unsupported
                    return;
                }
                // For Properties.Set and invokeShortcut, any normal reply is success. SetActive
                // must reply with a true boolean, since a screen saver can answer without becoming
                // active.
                done(!needsTrueReply || (!reply.arguments().isEmpty() && reply.arguments().first().toBool()));
            });
}

void LinuxDisplayPower::mutterPowerSave(std::function<void(bool)> done) {
    // Set takes its value as a variant, hence the QDBusVariant around the mode 3 that means off.
    callBus(QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("PowerSaveMode"),
             QVariant::fromValue(QDBusVariant(3))},
            false, std::move(done));
}

void LinuxDisplayPower::kdeTurnOffScreen(std::function<void(bool)> done) {
    callBus(QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/org_kde_powerdevil"),
            QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"),
            {QStringLiteral("Turn Off Screen")}, false, std::move(done));
}

void LinuxDisplayPower::freedesktopScreenSaver(std::function<void(bool)> done) {
    callBus(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"), {true}, true, std::move(done));
}

void LinuxDisplayPower::x11Dpms(std::function<void(bool)> done) {
    // With no X11 display or no executable xset, nothing is spawned.
    if (x11Display_.isEmpty() || !QFileInfo(xset_).isExecutable()) {
        done(false);
        return;
    }
    runXset({QStringLiteral("q")}, [this, done](bool exitedZero, const QByteArray &output) {
        // The query gates the force, because servers without DPMS also exit with 0 from dpms force
        // off, so that exit status alone would report success falsely.
        if (!exitedZero || !serverHasDpms(output)) {
            done(false);
            return;
        }
        runXset({QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")},
                [done](bool offExitedZero, const QByteArray &) { done(offExitedZero); });
    });
}

bool LinuxDisplayPower::serverHasDpms(const QByteArray &xsetQuery) {
    // `xset q` always prints its "DPMS (Energy Star):" heading; below it a server without the
    // extension gets "Server does not have the DPMS Extension", one whose screens cannot do it
    // "Display is not capable of DPMS", and only a server that can turn them off its state.
    return xsetQuery.contains("\n  DPMS is Enabled") || xsetQuery.contains("\n  DPMS is Disabled");
}

void LinuxDisplayPower::runXset(const QStringList &arguments,
                                std::function<void(bool exitedZero, QByteArray output)> done) {
    auto *process = new QProcess(this);
    // DISPLAY is set to the app's own display so xset talks to that server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x11Display_);
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto output = std::make_shared<QByteArray>();
    connect(process, &QProcess::readyReadStandardOutput, this, [process, output] {
        const QByteArray chunk = process->readAllStandardOutput();
        // Only the room left under the cap is kept; with 65000 bytes held, a 1000-byte chunk adds
        // 536.
        if (output->size() < xsetOutputLimit) output->append(chunk.left(xsetOutputLimit - output->size()));
    });
    auto finish = [process, done, output](bool exitedZero) {
        // Disconnecting first keeps any later signal from this process from calling done again.
        process->disconnect();
        process->deleteLater();
        done(exitedZero, *output);
    };
    connect(process, &QProcess::finished, this, [process, output, finish](int code, QProcess::ExitStatus status) {
        // Picks up output still buffered when the process ended.
        const QByteArray rest = process->readAllStandardOutput();
        if (output->size() < xsetOutputLimit) output->append(rest.left(xsetOutputLimit - output->size()));
        finish(status == QProcess::NormalExit && code == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which reports them as failure
        // there.
        if (error == QProcess::FailedToStart) finish(false);
    });
    process->start(xset_, arguments);
}
