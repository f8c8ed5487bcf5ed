/*
 * Carries out system-action commands without making the caller wait. Program starts, the Spectacle
 * probe and X11 minimising run on the global thread pool, while bus calls go out asynchronously
 * and their replies are handled through watchers owned by context_. A failure found on a worker is
 * posted to the application object through failOnMainThread. A failure found on the calling
 * thread, or in a bus reply, calls `failed` directly. The GNOME Shell screencast is a toggle built
 * from two bus calls, and shellRecording_ remembers whether the last start was confirmed, so the
 * next toggle stops the recording instead of starting one.
 */
#include "Platform/Linux/DetachedCommandLauncher.h"

#include "Platform/Linux/X11WindowMinimizer.h"
#include "Platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QVariantMap>
#include <atomic>

namespace {
// From a worker: `failed` runs on the main thread.
void failOnMainThread(const std::function<void()> &failed) {
    // Without a callback, or without an application object to queue on, there is nowhere to report
    // to, so the failure is dropped.
    if (!failed || !QCoreApplication::instance()) return;
    // Queued on the application object so that `failed` runs in that object's event loop rather
    // than on the pool worker that found the failure.
    QMetaObject::invokeMethod(QCoreApplication::instance(), failed, Qt::QueuedConnection);
}

// All three standard streams go to the null device, so the detached program never reads from or
// writes to this process's streams. False only when the start itself failed; the program's later
// exit is never observed.
bool startDetached(const QString &path, const QStringList &arguments) {
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    qCWarning(platformLog) << "Could not start" << path << "-" << process.errorString();
    return false;
}

// Whether this Spectacle records: its options list "--record" from version 24.02 on. Asked once
// per run of the program; a help text is short, so 64 KiB bounds the read.
bool spectacleRecords(const QString &path) {
    // -1 means not yet known, 0 means no recording and 1 means recording. It is atomic because
    // several pool workers may ask at once; two of them may both run the probe before either
    // stores, and both then store the same answer.
    static std::atomic<int> known{-1};
    if (const int value = known.load(); value >= 0) return value == 1;
    QProcess process;
    process.setProgram(path);
    process.setArguments({QStringLiteral("--help")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    bool records = false;
    // Waits at most 5 s, then reads from the default channel, standard output.
    if (process.waitForFinished(5000)) {
        records = process.read(64 * 1024).contains("--record");
    } else {
        // The probe hung: it is killed and reaped for up to 1 s, and `known` stays -1.
        process.kill();
        process.waitForFinished(1000);
        return false; // not settled: asked again next time
    }
    known.store(records ? 1 : 0);
    return records;
}
} // namespace

// context_ is a plain QObject that parents every pending bus watcher, so destroying the launcher
// takes all of them with it.
DetachedCommandLauncher::DetachedCommandLauncher(QDBusConnection bus, QString searchPath,
                                                 std::optional<QString> x11Display)
    : bus_(std::move(bus)), searchPath_(std::move(searchPath)), x11Display_(std::move(x11Display)),
      context_(std::make_unique<QObject>()) {}

DetachedCommandLauncher::~DetachedCommandLauncher() = default;

// Bus and screencast commands are sent from the calling thread, since their replies arrive
// asynchronously anyway. Program lookups and starts, which can block, are moved to the pool.
void DetachedCommandLauncher::launch(const SystemActionCommand &command, std::function<void()> failed) {
    if (const auto *busCall = std::get_if<SessionBusCall>(&command)) {
        call(*busCall, {}, std::move(failed));
        return;
    }
    if (std::holds_alternative<ShellScreencast>(command)) {
        toggleShellScreencast(std::move(failed));
        return;
    }
    if (std::holds_alternative<MinimizeActiveWindow>(command)) {
        // Under Wayland there is no display to ask, so the failure is reported at once, on the
        // caller's thread.
        if (!x11Display_) {
            if (failed) failed();
            return;
        }
        // The display name and callback are captured by value, so the worker uses no member of
        // this launcher.
        QThreadPool::globalInstance()->start([display = *x11Display_, failed] {
            if (!X11WindowMinimizer::minimizeActiveWindow(display)) failOnMainThread(failed);
        });
        return;
    }
    // The runner turns the display off through its display power; nothing here can.
    if (std::holds_alternative<DisplayPowerOff>(command)) {
        if (failed) failed();
        return;
    }
    // Empty entries are skipped: "/usr/bin::/bin" gives the two folders "/usr/bin" and "/bin".
    const QStringList folders = searchPath_.split(u':', Qt::SkipEmptyParts);
    if (std::holds_alternative<SpectacleRecording>(command)) {
        // The lookup, the `--help` probe and the start may all block, so all three run on the
        // worker. Any one of them failing reports through `failed`.
        QThreadPool::globalInstance()->start([folders, failed] {
            const QString path = QStandardPaths::findExecutable(QStringLiteral("spectacle"), folders);
            if (path.isEmpty() || !spectacleRecords(path) ||
                !startDetached(path, {QStringLiteral("--record"), QStringLiteral("screen")}))
                failOnMainThread(failed);
        });
        return;
    }
    // Every other alternative has returned above, so this std::get cannot throw
    // bad_variant_access.
    const ProgramCall program = std::get<ProgramCall>(command);
    QThreadPool::globalInstance()->start([program, folders, failed] {
        const QString path = QStandardPaths::findExecutable(program.program, folders);
        if (path.isEmpty()) qCWarning(platformLog) << program.program << "is not installed";
        if (path.isEmpty() || !startDetached(path, program.arguments)) failOnMainThread(failed);
    });
}

// `replied` receives the reply's arguments and `failed` runs on an error reply. Each watcher is a
// child of context_, so a reply still pending when the launcher is destroyed is dropped along with
// its watcher and connection.
void DetachedCommandLauncher::call(const SessionBusCall &call, std::function<void(const QVariantList &)> replied,
                                   std::function<void()> failed) {
    QDBusMessage message = QDBusMessage::createMethodCall(call.service, call.path, call.interface, call.method);
    message.setArguments(call.arguments);
    // Only the shell's screencast service may be started by the bus on demand; any other call
    // fails if its service is not already running.
    message.setAutoStartService(call.service == u"org.gnome.Shell.Screencast"); // a service started on demand
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), context_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context_.get(),
                     [watcher, method = call.service + u'.' + call.method, replied = std::move(replied),
                      failed = std::move(failed)] {
                         // deleteLater rather than delete, because this slot runs inside the
                         // watcher's own signal and still reads its reply below.
                         watcher->deleteLater();
                         const QDBusMessage reply = watcher->reply();
                         // An error reply, or anything other than a normal method return, counts
                         // as failure.
                         if (reply.type() != QDBusMessage::ReplyMessage) {
                             qCWarning(platformLog)
                                 << "D-Bus" << method << "failed:" << reply.errorName() << reply.errorMessage();
                             if (failed) failed();
                             return;
                         }
                         if (replied) replied(reply.arguments());
                     });
}

namespace {
// The GNOME Shell screencast service, object and interface all share one name; only the method and
// its arguments vary.
SessionBusCall screencastCall(const char *method, QVariantList arguments = {}) {
    return SessionBusCall{QStringLiteral("org.gnome.Shell.Screencast"), QStringLiteral("/org/gnome/Shell/Screencast"),
                          QStringLiteral("org.gnome.Shell.Screencast"), QString::fromLatin1(method),
                          std::move(arguments)};
}
} // namespace

// shellRecording_ alone decides between stopping and starting; the shell is not asked first.
void DetachedCommandLauncher::toggleShellScreencast(std::function<void()> failed) {
    if (!shellRecording_) {
        startShellScreencast(std::move(failed));
        return;
    }
    // Cleared before the stop's reply arrives, so a toggle that comes in while the stop is pending
    // starts a recording instead of stopping again.
    shellRecording_ = false;
    // A stop that stopped nothing means the user ended our recording meanwhile: start anew.
    call(
        screencastCall("StopScreencast"),
        [this, failed](const QVariantList &reply) {
            // StopScreencast answers with a boolean. A missing or false answer means nothing was
            // running, so a new recording is started, exactly as after an error reply.
            if (reply.isEmpty() || !reply.first().toBool()) startShellScreencast(failed);
        },
        [this, failed] { startShellScreencast(failed); });
}

// Errors from the Screencast call go straight to `failed`; a refusal in a normal reply is handled
// in the lambda.
void DetachedCommandLauncher::startShellScreencast(std::function<void()> failed) {
    // A relative name lands in the user's Videos folder; the service adds the extension.
    call(
        screencastCall("Screencast", {QStringLiteral("Screencast %d %t"), QVariantMap()}),
        [this, failed](const QVariantList &reply) {
            // The first reply argument is the shell's success flag. Only a true value marks a
            // recording that the next toggle will stop.
            shellRecording_ = !reply.isEmpty() && reply.first().toBool();
            if (!shellRecording_ && failed) failed();
        },
        failed);
}
