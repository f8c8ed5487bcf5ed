/*
 * Gathers the helper's start-up facts (arguments without the program name, the effective uid and
 * the PKEXEC_UID variable) and hands them to BrindleSleepHelper::main with three callbacks: one
 * installs for a uid into the system layout, one runs the daemon, and one writes errors. The run
 * callback builds the daemon's objects on the stack, each before the objects that take a reference
 * to it. They are destroyed in reverse order, so nothing outlives what it uses while the Qt event
 * loop runs.
 */
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "BrindleSleepHelper/BrindleSleepHelper.h"
#include "BrindleSleepHelper/Installer.h"
#include "BrindleSleepHelper/LogindSleepOverride.h"
#include "BrindleSleepHelper/SleepHelperDaemon.h"
#include "BrindleSleepHelper/SleepHelperPaths.h"
#include "BrindleSleepHelper/SleepLeaseService.h"
#include "BrindleSleepHelper/StandardError.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    BrindleSleepHelper::Start start;
    start.effectiveUid = ::geteuid();
    if (const char *pkexecUid = std::getenv("PKEXEC_UID")) start.pkexecUid = QByteArray(pkexecUid);
    start.install = [](std::uint32_t uid) { return Installer(InstallerLayout::system()).install(uid); };
    // argc is captured by reference because QCoreApplication keeps a reference to it for the
    // application's whole life; the application is built first so the system bus and scheduler
    // below have an event loop.
    start.run = [&argc, argv] {
        QCoreApplication application(argc, argv);
        SystemClock clock;
        LogindSleepOverride sleepOverride(QDBusConnection::systemBus());
        SleepLeaseService service(SleepHelperPaths::baseFolder, sleepOverride, clock);
        QtScheduler scheduler;
        // The daemon is declared last, after the scheduler and the service it refers to, so it is
        // destroyed before either of them.
        SleepHelperDaemon daemon(scheduler, service);
        daemon.start();
        return application.exec();
    };
    start.writeError = writeStandardError;
    return BrindleSleepHelper::main(arguments, start);
}
