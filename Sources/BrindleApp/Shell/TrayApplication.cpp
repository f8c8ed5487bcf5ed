#include "BrindleApp/Shell/TrayApplication.h"

#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleApp/Shell/Composition.h"
#include "BrindleApp/Shell/InstanceGuard.h"
#include "BrindleApp/Shell/QtTranslations.h"
#include "BrindleApp/Shell/TerminationSignals.h"
#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace TrayApplication {

namespace {

// What a start that found the application running tells, in one line.
QString handedOverLine(const QStringList &arguments) {
    QStringList shown;
    if (arguments.contains(QStringLiteral("--show-island"))) shown << QStringLiteral("the island");
    if (arguments.contains(QStringLiteral("--show-quick-tools"))) shown << QStringLiteral("the settings");
    if (arguments.contains(QStringLiteral("--show-panel"))) shown << QStringLiteral("the drop-down");
    if (arguments.contains(QStringLiteral("--show-node-scores"))) shown << QStringLiteral("the node scores");
    if (shown.isEmpty()) shown << QStringLiteral("the drop-down");
    return QStringLiteral("%1 is already running; it shows %2.")
        .arg(AppIdentity::brandName(), shown.join(QStringLiteral(", ")));
}

} // namespace

int run(const QStringList &arguments) {
    const Environment environment = Environment::fromProcess();
    // A second tray item, Codex child and input router would fight the first over the same
    // settings file and devices: a later start hands its request over and ends.
    QString guardError;
    std::unique_ptr<InstanceGuard> guard;
    if (const auto folder = InstanceGuard::folderFor(environment, &guardError)) {
        guard = std::make_unique<InstanceGuard>(*folder);
        switch (guard->claim(arguments, &guardError)) {
        case InstanceGuard::Outcome::handedOver:
            std::printf("%s\n", qPrintable(handedOverLine(arguments)));
            return 0;
        case InstanceGuard::Outcome::failed:
            std::fprintf(stderr, "%s\n", qPrintable(guardError));
            return 1;
        case InstanceGuard::Outcome::first:
            break;
        }
    }
    if (!guardError.isEmpty())
        std::fprintf(stderr, "Later starts of %s cannot reach this one: %s\n", qPrintable(AppIdentity::brandName()),
                     qPrintable(guardError));

    // The panel and the settings window come and go; the application stays until it is quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window carries the application's icon, so the window manager shows it, not a generic one.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindle/varnel-icon.png")));

    const AppLanguage language = AppLanguages::current();
    const std::unique_ptr<QTranslator> qtTexts = QtTranslations::install(language);

    JsonFileSettingsStore defaults(environment.settingsFilePath(QString::fromLatin1(applicationSettingsSuite)));
    SettingsFileAlerts::tellRefusedChanges(defaults, AppText{language});
    QtScheduler scheduler;

    // Made first and gone last: a second signal while the shut-down waits for children is taken
    // as the same request, not as the default sudden end.
    TerminationSignals terminationSignals;
    {
        Composition composition(
            Composition::Shared{defaults, scheduler, arguments, language, [] { QCoreApplication::quit(); }},
            Peers::ofSystem(environment, scheduler, defaults));
        AppDelegate &delegate = composition.delegate();
        if (guard)
            QObject::connect(guard.get(), &InstanceGuard::requested, &delegate, &AppDelegate::openForAnotherStart);
        // Whatever ends the application (the menu, a signal, the session) runs the one shut-down.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
        QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, &AppDelegate::quit);
        QTimer::singleShot(0, &delegate, &AppDelegate::finishLaunching);
        // A file that could not be read was kept aside and the settings started afresh: said once,
        // or the user would find every preference reset and the guide back without a word.
        const QPointer<QMessageBox> unreadable = SettingsFileAlerts::tellUnreadableFile(
            defaults.keptUnreadableFilePath(), defaults.unreadableKeys(), delegate.text());
        QApplication::exec();
        delete unreadable.data();
        delegate.applicationWillTerminate();
        // Leaving the block waits for the children that the shut-down asked to stop.
    }
    return 0;
}

} // namespace TrayApplication
