#include "PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

// The desktop's own services (its notification server, its settings daemon) would start on the
// tests' bus with the user's screen and home: the bus must know none of them.
TEST(PrivateSessionBusTests, OffersNoServiceOfTheDesktop) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection connection = bus.connect(QStringLiteral("probe"));
    ASSERT_TRUE(connection.isConnected());
    const QDBusReply<QStringList> activatable = connection.interface()->activatableServiceNames();
    ASSERT_TRUE(activatable.isValid()) << activatable.error().message().toStdString();
    EXPECT_EQ(activatable.value(), QStringList{QStringLiteral("org.freedesktop.DBus")});
}
