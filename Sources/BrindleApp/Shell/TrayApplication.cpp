#include "BrindleApp/Shell/TrayApplication.h"

#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleApp/Shell/Composition.h"
#include "BrindleApp/Shell/QtTranslations.h"
#include "BrindleApp/Shell/TerminationSignals.h"
#include "BrindleApp/Spine/UntitledWindowNamer.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace TrayApplication {

int run(const QStringList &arguments) {
    // The panel and the settings window come and go; the application stays until it is quit.
    QApplication::setQuitOnLastWindowClosed(false);
    UntitledWindowNamer namer;
    qApp->installEventFilter(&namer);
    // Every window carries the application's icon, so the window manager shows it, not a generic one.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindle/varnel-icon.png")));

    const AppLanguage language = AppLanguages::current();
    const std::unique_ptr<QTranslator> qtTexts = QtTranslations::install(language);

    const Environment environment = Environment::fromProcess();
    JsonFileSettingsStore defaults(environment.settingsFilePath(QString::fromLatin1(applicationSettingsSuite)));
    QtScheduler scheduler;

    // Made first and gone last: a second signal while the shut-down waits for children is taken
    // as the same request, not as the default sudden end.
    TerminationSignals terminationSignals;
    {
        Composition composition(
            Composition::Shared{defaults, scheduler, arguments, language, [] { QCoreApplication::quit(); }},
            Peers::ofSystem(environment, scheduler, defaults));
        AppDelegate &delegate = composition.delegate();
        // Whatever ends the application (the menu, a signal, the session) runs the one shut-down.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
        QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, &AppDelegate::quit);
        QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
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
