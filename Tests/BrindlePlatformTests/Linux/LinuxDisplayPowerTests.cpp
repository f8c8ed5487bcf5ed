#include "Platform/Linux/LinuxDisplayPower.h"
#include "PrivateSessionBus.h"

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
    int mode = 0;
};

// The freedesktop screen saver as gnome-settings-daemon serves it (NotSupported) or as KDE does.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool supported = true;
    int calls = 0;
public Q_SLOTS:
    bool SetActive(bool) {
        ++calls;
        if (!supported) sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), QStringLiteral("no"));
        return supported;
    }
};

class LinuxDisplayPowerTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    }
    // A fake `xset` that logs its arguments; `q` answers as a server with or without DPMS.
    void makeXset(bool hasDpms) {
        QFile script(xset);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(
            "#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(log) + "'\n[ \"$1\" = q ] && echo '" +
            (hasDpms ? QByteArray("DPMS (Energy Star):") : QByteArray("Server does not have the DPMS Extension")) +
            "'\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray xsetLog() const {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::optional<bool> turnOff(const QString &display) {
        LinuxDisplayPower power(display, xset, bus.connect("app"));
        std::optional<bool> result;
        power.turnOff([&](bool succeeded) { result = succeeded; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000); }();
        return result;
    }

    PrivateSessionBus bus;
    QTemporaryDir dir;
    QString xset = dir.path() + "/xset";
    QString log = dir.path() + "/xset.log";
};
} // namespace

TEST_F(LinuxDisplayPowerTests, AnX11ServerWithoutDpmsIsNotToldToTurnOffAndNothingElseMeansFailure) {
    makeXset(false);
    EXPECT_EQ(turnOff(":7"), false);
    EXPECT_EQ(xsetLog(), "q\n");
    makeXset(true);
    EXPECT_EQ(turnOff(":7"), true);
    EXPECT_EQ(xsetLog(), "q\nq\ndpms force off\n");
}

TEST_F(LinuxDisplayPowerTests, GnomesCompositorTurnsTheScreensOffBeforeAnythingElse) {
    makeXset(true);
    QDBusConnection service = bus.connect("mutter");
    FakeMutter mutter;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.gnome.Mutter.DisplayConfig")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/gnome/Mutter/DisplayConfig"), &mutter,
                                       QDBusConnection::ExportAllProperties));
    EXPECT_EQ(turnOff(":7"), true);
    EXPECT_EQ(mutter.mode, 3);
    EXPECT_EQ(xsetLog(), "");
}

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
