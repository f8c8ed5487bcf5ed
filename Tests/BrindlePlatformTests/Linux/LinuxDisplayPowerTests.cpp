/*
 * Drives LinuxDisplayPower against fakes on a private session bus and a fake xset script, checking
 * which route turns the screens off and what each route's answer counts as. Each test builds a
 * fresh LinuxDisplayPower through turnOff, which spins the Qt event loop until its single callback
 * arrives. The xset script appends its arguments to a log before doing anything else, so the log
 * shows whether only the query ran or a force-off followed it. The compositor fake exposes a
 * writable power-save property, and the screen-saver fake can refuse with a NotSupported error.
 */
#include "Platform/Linux/LinuxDisplayPower.h"
#include "PrivateSessionBus.h"
#include "PrivateXServer.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// GNOME's compositor: its display configuration with the power-save mode property.
class FakeMutter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.DisplayConfig")
    Q_PROPERTY(int PowerSaveMode READ powerSaveMode WRITE setPowerSaveMode)
public:
    int powerSaveMode() const { return mode; }
    void setPowerSaveMode(int value) { mode = value; }
    // Read after turnOff to see what the code under test wrote through the exported PowerSaveMode
    // property.
    int mode = 0;
};

// The freedesktop screen saver as gnome-settings-daemon serves it (NotSupported) or as KDE does.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Cleared to make SetActive answer with a D-Bus error instead of a reply, the way the GNOME
    // settings daemon answers.
    bool supported = true;
    // Counts every SetActive call, refused or not, so a test can check how often the screen saver
    // was asked.
    int calls = 0;
public Q_SLOTS:
    bool SetActive(bool) {
        ++calls;
        // Once sendErrorReply has been called, the error goes back in place of the normal reply,
        // so the returned false is never delivered.
        if (!supported) sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), QStringLiteral("no"));
        return supported;
    }
};

class LinuxDisplayPowerTests : public ::testing::Test {
protected:
    void SetUp() override {
        // turnOff opens a connection to this bus in every test, so no test can run without it.
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    }
    // A fake `xset` that logs its arguments and answers `q` with `query`.
    void makeXset(const QByteArray &query) {
        // The canned answer is kept in a file beside the script, so the shell only has to cat it
        // when its first argument is q; any other call just exits 0.
        QFile answer(dir.path() + "/query");
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answer.write(query);
        answer.close();
        writeScript("[ \"$1\" = q ] && cat '" + QFile::encodeName(answer.fileName()) + "'\nexit 0\n");
    }
    // The real `xset`, its arguments logged on the way.
    void wrapRealXset() { writeScript("exec /usr/bin/xset \"$@\"\n"); }
    void writeScript(const QByteArray &body) {
        QFile script(xset);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Every call appends its whole argument line to the log before the body runs, so a query
        // followed by a force-off logs "q" and then "dpms force off", one per line.
        script.write("#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(log) + "'\n" + body);
        script.close();
        // Owner-execute is needed because the path is run as a program, not passed to a shell.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray xsetLog() const {
        QFile file(log);
        // A missing log means xset was never started, and it reads back as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds a new LinuxDisplayPower for each call, with the given display, the script path and a
    // fresh bus connection, and returns what its callback reported.
    std::optional<bool> turnOff(const QString &display) {
        LinuxDisplayPower power(display, xset, bus.connect("app"));
        std::optional<bool> result;
        power.turnOff([&](bool succeeded) { result = succeeded; });
        // QTRY_VERIFY_WITH_TIMEOUT spins the event loop and returns on failure, so it needs a void
        // lambda here. If 15 s pass without an answer, result stays empty and the caller's
        // comparison fails.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000); }();
        return result;
    }

    PrivateSessionBus bus;
    QTemporaryDir dir;
    // Members are initialised in declaration order, and dir comes first, so the temporary folder
    // exists when these paths are built.
    QString xset = dir.path() + "/xset";
    QString log = dir.path() + "/xset.log";
};
} // namespace

// Runs the real xset against a private X server. The query must be its only call, and with no
// compositor or screen saver on the bus the answer is false.
TEST_F(LinuxDisplayPowerTests, AnX11ServerWithoutDpmsIsNotToldToTurnOffAndNothingElseMeansFailure) {
    PrivateXServer server; // Xvfb has no DPMS extension, as VNC and xrdp servers have none
    if (server.display().isEmpty() || !QFile::exists("/usr/bin/xset")) GTEST_SKIP() << "Xvfb or xset is missing";
    wrapRealXset();
    EXPECT_EQ(turnOff(server.display()), false);
    EXPECT_EQ(xsetLog(), "q\n");
}

// The fake replays each DPMS section in turn. The first two must lead to a force-off and true; the
// last two must lead to the query alone and false.
TEST_F(LinuxDisplayPowerTests, OnlyAServerThatCanDoDpmsIsToldToTurnOff) {
    // What `xset q` ends with: the colours and font path of every server, then its DPMS section.
    const QByteArray head = "Colors:\n  default colormap:  0x20    BlackPixel:  0x0    WhitePixel:  0xffffff\n"
                            "Font Path:\n  built-ins\nDPMS (Energy Star):\n";
    struct Case {
        const char *dpms;
        bool turnedOff;
    };
    const Case cases[] = {
        {"  Standby: 600    Suspend: 600    Off: 600\n  DPMS is Enabled\n  Monitor is On\n", true},
        {"  Standby: 0    Suspend: 0    Off: 0\n  DPMS is Disabled\n", true}, // "force off" enables it
        {"  Display is not capable of DPMS\n", false},
        {"  Server does not have the DPMS Extension\n", false}, // Xvfb, Xvnc, xrdp
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpms);
        // Removing the log for each case keeps every expectation to that case's calls.
        QFile::remove(log);
        makeXset(head + c.dpms);
        // The fake script never reads the display name.
        EXPECT_EQ(turnOff(":7"), c.turnedOff);
        EXPECT_EQ(xsetLog(), c.turnedOff ? "q\ndpms force off\n" : "q\n");
    }
}

// The canned query would allow a force-off, yet with the compositor on the bus turnOff must set
// its property to 3, report true and never start xset.
TEST_F(LinuxDisplayPowerTests, GnomesCompositorTurnsTheScreensOffBeforeAnythingElse) {
    makeXset("DPMS (Energy Star):\n  Standby: 600    Suspend: 600    Off: 600\n  DPMS is Enabled\n");
    QDBusConnection service = bus.connect("mutter");
    FakeMutter mutter;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.gnome.Mutter.DisplayConfig")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/gnome/Mutter/DisplayConfig"), &mutter,
                                       QDBusConnection::ExportAllProperties));
    EXPECT_EQ(turnOff(":7"), true);
    EXPECT_EQ(mutter.mode, 3);
    EXPECT_EQ(xsetLog(), "");
}

// With an empty display, the screen saver's reply decides the answer: a NotSupported error gives
// false after one call, and a true reply gives true.
TEST_F(LinuxDisplayPowerTests, TheFreedesktopScreenSaverCountsOnlyWhenItSaysSo) {
    QDBusConnection service = bus.connect("screensaver");
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                       QDBusConnection::ExportAllSlots));
    screenSaver.supported = false; // as GNOME answers it
    EXPECT_EQ(turnOff(QString()), false);
    EXPECT_EQ(screenSaver.calls, 1);
    screenSaver.supported = true;
    EXPECT_EQ(turnOff(QString()), true);
}

#include "LinuxDisplayPowerTests.moc"
