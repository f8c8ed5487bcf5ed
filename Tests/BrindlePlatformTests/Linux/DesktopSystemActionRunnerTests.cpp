#include "Platform/Fakes/RecordingSystemActionRunner.h"
#include "Platform/Linux/DesktopSystemActionRunner.h"
#include "Platform/Linux/DetachedCommandLauncher.h"
#include "PrivateSessionBus.h"
#include "TemporaryHome.h"

#include <QDBusVariant>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class RecordingLauncher final : public SystemActionCommandLauncher {
public:
    void launch(const SystemActionCommand &command) override { commands.append(command); }
    QList<SystemActionCommand> commands;
};

// The desktop's screen saver on a private bus: records SetActive.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QList<bool> setActiveCalls;
public Q_SLOTS:
    bool SetActive(bool active) {
        setActiveCalls.append(active);
        return true;
    }
};

QString describe(const SystemActionCommand &command) {
    if (const auto *program = std::get_if<ProgramCall>(&command))
        return (QStringList{program->program} + program->arguments).join(u' ');
    const auto &call = std::get<SessionBusCall>(command);
    QStringList arguments;
    for (const QVariant &argument : call.arguments)
        arguments.append(argument.canConvert<QDBusVariant>() ? argument.value<QDBusVariant>().variant().toString()
                                                             : argument.toString());
    return QStringLiteral("bus %1 %2 %3.%4(%5)")
        .arg(call.service, call.path, call.interface, call.method, arguments.join(u','));
}

QStringList recordedCommands(DesktopKind desktop) {
    RecordingLauncher launcher;
    DesktopSystemActionRunner runner(desktop, launcher);
    QStringList described;
    for (const auto &action : SystemGestureAction::all()) {
        const qsizetype before = launcher.commands.size();
        runner.run(action);
        described.append(
            action.id + QStringLiteral(": ") +
            (launcher.commands.size() > before ? describe(launcher.commands.last()) : QStringLiteral("-")));
    }
    return described;
}
} // namespace

TEST(DesktopSystemActionRunnerTests, TellsTheDesktopFromXdgCurrentDesktop) {
    struct Case {
        const char *value;
        DesktopKind kind;
    };
    const Case cases[] = {
        {"GNOME", DesktopKind::gnome}, {"ubuntu:GNOME", DesktopKind::gnome},
        {"KDE", DesktopKind::kde},     {"kde", DesktopKind::kde},
        {"XFCE", DesktopKind::other},  {"GNOME-Flashback:Unity", DesktopKind::other},
        {"", DesktopKind::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(desktopKind(Environment({{"XDG_CURRENT_DESKTOP", c.value}})), c.kind);
    }
    EXPECT_EQ(desktopKind(Environment()), DesktopKind::other);
}

TEST(DesktopSystemActionRunnerTests, RunsEachActionWithItsDesktopsFixedCommand) {
    EXPECT_EQ(recordedCommands(DesktopKind::gnome),
              QStringList({
                  "captureSelection: gnome-screenshot --area --clipboard",
                  "captureScreen: gnome-screenshot --clipboard",
                  "recordScreen: gnome-screenshot --interactive",
                  "missionControl: bus org.gnome.Shell /org/gnome/Shell "
                  "org.freedesktop.DBus.Properties.Set(org.gnome.Shell,OverviewActive,true)",
                  "screenSaver: bus org.gnome.ScreenSaver /org/gnome/ScreenSaver "
                  "org.gnome.ScreenSaver.SetActive(true)",
                  "sleepDisplay: bus org.gnome.Mutter.DisplayConfig /org/gnome/Mutter/DisplayConfig "
                  "org.freedesktop.DBus.Properties.Set(org.gnome.Mutter.DisplayConfig,PowerSaveMode,3)",
              }));
    EXPECT_EQ(recordedCommands(DesktopKind::kde),
              QStringList({
                  "captureSelection: spectacle --background --nonotify --region --clipboard",
                  "captureScreen: spectacle --background --nonotify --fullscreen --clipboard",
                  "recordScreen: spectacle",
                  "missionControl: bus org.kde.kglobalaccel /component/kwin "
                  "org.kde.kglobalaccel.Component.invokeShortcut(Expose)",
                  "screenSaver: bus org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver "
                  "org.freedesktop.ScreenSaver.SetActive(true)",
                  "sleepDisplay: bus org.kde.kglobalaccel /component/org_kde_powerdevil "
                  "org.kde.kglobalaccel.Component.invokeShortcut(Turn Off Screen)",
              }));
    // Without a known desktop there is no window overview: that action does nothing.
    EXPECT_EQ(recordedCommands(DesktopKind::other), QStringList({
                                                        "captureSelection: gnome-screenshot --area --clipboard",
                                                        "captureScreen: gnome-screenshot --clipboard",
                                                        "recordScreen: gnome-screenshot --interactive",
                                                        "missionControl: -",
                                                        "screenSaver: xdg-screensaver activate",
                                                        "sleepDisplay: xset dpms force off",
                                                    }));
}

TEST(DesktopSystemActionRunnerTests, RecordingFakeKeepsTheOrderOfRuns) {
    RecordingSystemActionRunner runner;
    SystemActionRunner &asInterface = runner;
    asInterface.run(*SystemGestureAction::action(0xFFFF, 0));
    asInterface.run(*SystemGestureAction::action(0xFFFD, 0));
    EXPECT_EQ(runner.ranActionIds, QStringList({"missionControl", "sleepDisplay"}));
}

// A real child: the arguments arrive as given, with no shell to reinterpret them, and launching
// does not wait for the program.
TEST(DetachedCommandLauncherTests, StartsTheProgramFromThePathWithItsArgumentsVerbatim) {
    TemporaryHome home;
    const QString output = home.path() + "/arguments.txt";
    const QString tool =
        home.writeFile("bin/fake-screenshot",
                       "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '" + output.toUtf8() + "'\n");
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    DetachedCommandLauncher launcher(QDBusConnection(QString()), "/nonexistent:" + home.path() + "/bin");
    launcher.launch(ProgramCall{"fake-screenshot", {"--area", "$(touch x); rm -rf ~", "a b"}});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "--area\n$(touch x); rm -rf ~\na b\n");

    // A program that is not installed is simply not run.
    launcher.launch(ProgramCall{"no-such-screenshot-tool", {}});
}

TEST(DetachedCommandLauncherTests, SendsTheBusCallWithoutWaiting) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection serviceConnection = bus.connect("screensaver");
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(serviceConnection.registerService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(serviceConnection.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                                 QDBusConnection::ExportAllSlots));

    DetachedCommandLauncher launcher(bus.connect("client"), "/usr/bin:/bin");
    DesktopSystemActionRunner runner(DesktopKind::kde, launcher);
    runner.run(*SystemGestureAction::action(0xFFFE, 0));
    EXPECT_TRUE(screenSaver.setActiveCalls.isEmpty()); // the reply is not awaited
    QTRY_COMPARE_WITH_TIMEOUT(screenSaver.setActiveCalls, QList<bool>{true}, 10000);

    // A desktop service that is absent: the call goes nowhere and nothing is reported.
    runner.run(*SystemGestureAction::action(0xFFFF, 0));
}

#include "DesktopSystemActionRunnerTests.moc"
