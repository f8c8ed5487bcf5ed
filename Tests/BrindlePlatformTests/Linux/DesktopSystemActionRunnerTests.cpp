/*
 * Tests the mapping from each system gesture action to a desktop-specific command, and the
 * launcher that carries those commands out. Recording fakes for the launcher and display power let
 * the runner's choices be read back as text. Small D-Bus services on a private bus stand in for
 * the shell's screencast and the screen saver. The launcher tests start real child processes and
 * bus calls, and wait up to ten seconds for their results. Failures and unavailable actions are
 * expected to be reported through callbacks, never silently dropped.
 */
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
// Stores each command in call order. When `fails` is set and a callback was given, it reports
// failure at once, inside `launch`.
class RecordingLauncher final : public SystemActionCommandLauncher {
public:
    void launch(const SystemActionCommand &command, std::function<void()> failed) override {
        commands.append(command);
        if (fails && failed) failed();
    }
    QList<SystemActionCommand> commands;
    bool fails = false;
};

class RecordingDisplayPower final : public DisplayPower {
public:
    // Answers synchronously with the configured result, so a failure is visible as soon as `run`
    // returns.
    void turnOff(std::function<void(bool)> done) override {
        ++calls;
        done(succeeds);
    }
    int calls = 0;
    bool succeeds = true;
};

// GNOME Shell's recording service on a private bus: records the calls, and answers as told.
class FakeScreencast : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Screencast")
public:
    QStringList calls;
    bool startSucceeds = true;
    bool recording = false;
public Q_SLOTS:
    // Starting sets `recording` to the configured outcome. A file name is returned only on
    // success, and left empty when the start is refused.
    bool Screencast(const QString &fileTemplate, const QVariantMap &, QString &fileNameUsed) {
        calls.append(QStringLiteral("Screencast ") + fileTemplate);
        recording = startSucceeds;
        fileNameUsed =
            recording ? QStringLiteral("/home/u/Videos/") + fileTemplate + QStringLiteral(".webm") : QString();
        return recording;
    }
    // Returns whether a recording was actually running, so a stop after the user ended it from the
    // shell answers false.
    bool StopScreencast() {
        calls.append(QStringLiteral("StopScreencast"));
        const bool wasRecording = recording;
        recording = false;
        return wasRecording;
    }
};

// The desktop's screen saver on a private bus: records SetActive.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QList<bool> setActiveCalls;
public Q_SLOTS:
    // Only records the requested state and always reports success.
    bool SetActive(bool active) {
        setActiveCalls.append(active);
        return true;
    }
};

// Renders a command as one comparable line. Program calls become the program and its arguments
// joined by spaces. Bus calls become service, path, interface, method and arguments.
// `QDBusVariant` arguments are unwrapped so their inner value, such as `true`, is printed. Any
// other alternative makes `std::get` throw `std::bad_variant_access`.
QString describe(const SystemActionCommand &command) {
    if (std::holds_alternative<ShellScreencast>(command)) return QStringLiteral("GNOME Shell screencast");
    if (std::holds_alternative<SpectacleRecording>(command)) return QStringLiteral("Spectacle recording");
    if (std::holds_alternative<MinimizeActiveWindow>(command)) return QStringLiteral("X11 minimise");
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

// Runs every action once on a fresh runner and attributes each to whichever recorder grew during
// that run. The launcher is checked first, then display power, and "-" means neither was used.
QStringList recordedCommands(DesktopKind desktop) {
    RecordingLauncher launcher;
    RecordingDisplayPower displayPower;
    DesktopSystemActionRunner runner(desktop, launcher, displayPower);
    QStringList described;
    for (const auto &action : SystemGestureAction::all()) {
        const qsizetype before = launcher.commands.size();
        const int displayPowerBefore = displayPower.calls;
        runner.run(action);
        described.append(action.id + QStringLiteral(": ") +
                         (launcher.commands.size() > before         ? describe(launcher.commands.last())
                          : displayPower.calls > displayPowerBefore ? QStringLiteral("display power")
                                                                    : QStringLiteral("-")));
    }
    return described;
}
} // namespace

TEST(DesktopSystemActionRunnerTests, TellsTheDesktopFromXdgCurrentDesktop) {
    struct Case {
        const char *value;
        DesktopKind kind;
    };
    // Matching ignores case, as "kde" shows. A colon-separated list counts when one entry is
    // exactly the desktop name, so "GNOME-Flashback" does not count as GNOME. Empty or unset
    // values fall back to other.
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
    // The expected list follows the order of `SystemGestureAction::all()`, so adding or reordering
    // actions changes all three expectations.
    EXPECT_EQ(recordedCommands(DesktopKind::gnome),
              QStringList({
                  "captureSelection: gnome-screenshot --area --clipboard",
                  "captureScreen: gnome-screenshot --clipboard",
                  "recordScreen: GNOME Shell screencast",
                  "missionControl: bus org.gnome.Shell /org/gnome/Shell "
                  "org.freedesktop.DBus.Properties.Set(org.gnome.Shell,OverviewActive,true)",
                  "screenSaver: bus org.gnome.ScreenSaver /org/gnome/ScreenSaver "
                  "org.gnome.ScreenSaver.SetActive(true)",
                  "sleepDisplay: display power",
                  "minimizeWindow: X11 minimise",
              }));
    EXPECT_EQ(recordedCommands(DesktopKind::kde),
              QStringList({
                  "captureSelection: spectacle --background --nonotify --region --clipboard",
                  "captureScreen: spectacle --background --nonotify --fullscreen --clipboard",
                  "recordScreen: Spectacle recording",
                  "missionControl: bus org.kde.kglobalaccel /component/kwin "
                  "org.kde.kglobalaccel.Component.invokeShortcut(Expose)",
                  "screenSaver: bus org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver "
                  "org.freedesktop.ScreenSaver.SetActive(true)",
                  "sleepDisplay: display power",
                  "minimizeWindow: bus org.kde.kglobalaccel /component/kwin "
                  "org.kde.kglobalaccel.Component.invokeShortcut(Window Minimize)",
              }));
    // Without a known desktop there is no window overview and no recorder.
    EXPECT_EQ(recordedCommands(DesktopKind::other), QStringList({
                                                        "captureSelection: gnome-screenshot --area --clipboard",
                                                        "captureScreen: gnome-screenshot --clipboard",
                                                        "recordScreen: -",
                                                        "missionControl: -",
                                                        "screenSaver: xdg-screensaver activate",
                                                        "sleepDisplay: display power",
                                                        "minimizeWindow: X11 minimise",
                                                    }));
}

TEST(DesktopSystemActionRunnerTests, AnActionThatDidNothingIsReportedNeverPassedOffAsDone) {
    RecordingLauncher launcher;
    RecordingDisplayPower displayPower;
    DesktopSystemActionRunner runner(DesktopKind::other, launcher, displayPower);
    // Collects the id of every action the runner reports as not done, in order.
    QStringList unavailable;
    runner.setOnUnavailable([&](const SystemGestureAction::Definition &action) { unavailable << action.id; });
    runner.run(*SystemGestureAction::action(0xFFFA, 0)); // no recorder here
    // A display power request that succeeds is not reported.
    runner.run(*SystemGestureAction::action(0xFFFD, 0)); // the display went off: nothing to say
    EXPECT_EQ(unavailable, QStringList{"recordScreen"});
    // From here, every launch calls its failure callback synchronously, so the report is visible
    // right after `run`.
    launcher.fails = true; // the tool is missing or refused
    runner.run(*SystemGestureAction::action(0xFFFC, 0));
    EXPECT_EQ(unavailable, QStringList({"recordScreen", "captureSelection"}));
    displayPower.succeeds = false; // no power saving, no KDE, an X server without DPMS
    runner.run(*SystemGestureAction::action(0xFFFD, 0));
    EXPECT_EQ(unavailable, QStringList({"recordScreen", "captureSelection", "sleepDisplay"}));
}

TEST(DesktopSystemActionRunnerTests, RecordingFakeKeepsTheOrderOfRuns) {
    RecordingSystemActionRunner runner;
    // Called through the base interface to show the fake records runs made via virtual dispatch.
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

    // The first search path entry does not exist; the program must still be found in the second.
    DetachedCommandLauncher launcher(QDBusConnection(QString()), "/nonexistent:" + home.path() + "/bin");
    // Arguments holding shell syntax and a space must arrive unchanged as separate arguments,
    // proving no shell splits or expands them.
    launcher.launch(ProgramCall{"fake-screenshot", {"--area", "$(touch x); rm -rf ~", "a b"}});
    // Launch returns before the child runs, so the test polls for the output file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "--area\n$(touch x); rm -rf ~\na b\n");

    // A program that is not installed is not run, and that is said.
    bool failed = false;
    // The failure arrives asynchronously, after the lookup or start fails.
    launcher.launch(ProgramCall{"no-such-screenshot-tool", {}}, [&failed] { failed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(failed, 10000);
}

// Under Wayland there is no X server to ask, and a Spectacle without a recording mode records
// nothing: both say so.
TEST(DetachedCommandLauncherTests, ReportsMinimiseWithoutX11AndASpectacleThatCannotRecord) {
    TemporaryHome home;
    const QString tool = home.writeFile("bin/spectacle", "#!/bin/sh\necho 'Usage: spectacle [options]'\n"
                                                         "echo '  -r, --region  Capture a rectangular region'\n");
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The third argument is `std::nullopt`, leaving the launcher without an X11 display to use for
    // minimising.
    DetachedCommandLauncher launcher(QDBusConnection(QString()), home.path() + "/bin", std::nullopt);
    int failures = 0;
    launcher.launch(MinimizeActiveWindow{}, [&failures] { ++failures; });
    // Minimising fails synchronously, during `launch`.
    EXPECT_EQ(failures, 1);
    launcher.launch(SpectacleRecording{}, [&failures] { ++failures; });
    // The Spectacle check runs the fake program, whose help text lists no recording option, so
    // this failure is only reported later.
    QTRY_COMPARE_WITH_TIMEOUT(failures, 2, 10000);
}

TEST(DetachedCommandLauncherTests, StartsAndStopsGnomeShellsOwnRecording) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    DetachedCommandLauncher launcher(bus.connect("client"), "/usr/bin:/bin");
    int failures = 0;
    const auto toggle = [&] { launcher.launch(ShellScreencast{}, [&failures] { ++failures; }); };

    // Each toggle either starts or stops a screencast, depending on what the launcher believes is
    // running.
    toggle(); // no recording service on this bus
    QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 10000);

    QDBusConnection serviceConnection = bus.connect("shell");
    FakeScreencast shell;
    ASSERT_TRUE(serviceConnection.registerService("org.gnome.Shell.Screencast"));
    ASSERT_TRUE(
        serviceConnection.registerObject("/org/gnome/Shell/Screencast", &shell, QDBusConnection::ExportAllSlots));

    shell.startSucceeds = false; // the shell refuses: that is no recording
    toggle();
    QTRY_COMPARE_WITH_TIMEOUT(failures, 2, 10000);
    // The file template the launcher sends, recorded after the method name.
    EXPECT_EQ(shell.calls, QStringList{"Screencast Screencast %d %t"});

    shell.startSucceeds = true;
    shell.calls.clear();
    toggle();
    QTRY_VERIFY_WITH_TIMEOUT(launcher.isShellRecording(), 10000);
    toggle();
    QTRY_COMPARE_WITH_TIMEOUT(shell.calls.size(), 2, 10000);
    EXPECT_FALSE(shell.recording);
    EXPECT_FALSE(launcher.isShellRecording());
    toggle();
    QTRY_VERIFY_WITH_TIMEOUT(launcher.isShellRecording(), 10000);
    // The user stops it from the shell's own indicator; the next toggle starts a new one.
    shell.recording = false;
    toggle();
    QTRY_COMPARE_WITH_TIMEOUT(shell.calls.size(), 5, 10000);
    EXPECT_EQ(shell.calls, QStringList({"Screencast Screencast %d %t", "StopScreencast", "Screencast Screencast %d %t",
                                        "StopScreencast", "Screencast Screencast %d %t"}));
    QTRY_VERIFY_WITH_TIMEOUT(launcher.isShellRecording(), 10000);
    EXPECT_TRUE(shell.recording);
    EXPECT_EQ(failures, 2);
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
    RecordingDisplayPower displayPower;
    DesktopSystemActionRunner runner(DesktopKind::kde, launcher, displayPower);
    runner.run(*SystemGestureAction::action(0xFFFE, 0));
    // The bus call is sent without blocking, so the fake's slot has not run yet when `run`
    // returns; the event loop must dispatch it first.
    EXPECT_TRUE(screenSaver.setActiveCalls.isEmpty()); // the reply is not awaited
    QTRY_COMPARE_WITH_TIMEOUT(screenSaver.setActiveCalls, QList<bool>{true}, 10000);

    // A desktop service that is absent: the call goes nowhere, and that is reported.
    QStringList unavailable;
    runner.setOnUnavailable([&](const SystemGestureAction::Definition &action) { unavailable << action.id; });
    // This action needs a desktop service that is not registered on the private bus. The failed
    // call is reported asynchronously, and the screen saver receives nothing more.
    runner.run(*SystemGestureAction::action(0xFFFF, 0));
    QTRY_COMPARE_WITH_TIMEOUT(unavailable, QStringList{"missionControl"}, 10000);
    EXPECT_EQ(screenSaver.setActiveCalls, QList<bool>{true});
}

#include "DesktopSystemActionRunnerTests.moc"
