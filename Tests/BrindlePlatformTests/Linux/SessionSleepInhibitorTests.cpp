/*
 * Checks SessionSleepInhibitor against a fake GNOME session manager and a fake freedesktop
 * power-management inhibitor, both registered through a separate "desktop" connection on a private
 * bus. The fixture's acquire() starts a request and spins the event loop for up to 15 s until its
 * callback fires. release() returns a granted cookie asynchronously, so the tests poll the fakes'
 * released lists. The tests pin down the order of preference, the arguments sent, and what happens
 * when a release or a second request overtakes an answer.
 */
#include "FakeSessionInhibitors.h"
#include "Platform/Linux/SessionSleepInhibitor.h"
#include "PrivateSessionBus.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
class SessionSleepInhibitorTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    }
    // ASSERT cannot be used in a function that returns a value, so EXPECT_TRUE is used; with no
    // answer in 15 s the optional comes back empty.
    std::optional<bool> acquire() {
        std::optional<bool> result;
        inhibitor.acquire([&](bool held) { result = held; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
        return result;
    }

    PrivateSessionBus bus;
    // Declared after bus so the daemon is up before this connection is made. The fakes register
    // here, apart from the inhibitor's own connection.
    QDBusConnection desktop = bus.connect("desktop");
    // The app id and reason given here are what the fakes must receive.
    SessionSleepInhibitor inhibitor{bus.connect("app"), "local.tessmark.brindle", "running tasks"};
};
} // namespace

TEST_F(SessionSleepInhibitorTests, OnGnomeTheSessionManagerHoldsSuspendButNotIdleUntilReleased) {
    FakeGnomeSessionManager gnome;
    FakePowerManagementInhibit freedesktop;
    ASSERT_TRUE(gnome.registerOn(desktop));
    ASSERT_TRUE(freedesktop.registerOn(desktop));
    EXPECT_EQ(acquire(), true);
    EXPECT_TRUE(inhibitor.isHeld());
    ASSERT_EQ(gnome.calls.size(), 1);
    EXPECT_EQ(gnome.calls[0].appId, "local.tessmark.brindle");
    // No window is passed, so the toplevel id is zero.
    EXPECT_EQ(gnome.calls[0].toplevelXid, 0u);
    EXPECT_EQ(gnome.calls[0].reason, "running tasks");
    // Suspend alone: the idle bit (8) would keep the screen from locking while tasks run.
    EXPECT_EQ(gnome.calls[0].flags, 4u);
    EXPECT_TRUE(freedesktop.calls.isEmpty());

    inhibitor.release();
    EXPECT_FALSE(inhibitor.isHeld());
    // Release does not wait for a reply, so the test polls until the returned cookies are exactly
    // {1}.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gnome.released == QList<uint>{1}; }, 15000))
        << "given back: " << gnome.released.size();
}

TEST_F(SessionSleepInhibitorTests, ElsewhereThePowerManagersInhibitorHoldsAndWithoutEitherNothingIs) {
    EXPECT_EQ(acquire(), false); // neither answers: logind's lock alone is left
    EXPECT_FALSE(inhibitor.isHeld());

    FakeGnomeSessionManager gnome;
    // A refusal from the session manager must pass the request on to the power manager.
    gnome.refusal = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    FakePowerManagementInhibit freedesktop; // KDE's PowerDevil, xfce4-power-manager
    ASSERT_TRUE(gnome.registerOn(desktop));
    ASSERT_TRUE(freedesktop.registerOn(desktop));
    EXPECT_EQ(acquire(), true);
    const QList<QStringList> asked{{"local.tessmark.brindle", "running tasks"}};
    EXPECT_EQ(freedesktop.calls, asked);
    inhibitor.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return freedesktop.released == QList<uint>{1}; }, 15000))
        << "given back: " << freedesktop.released.size();
    // The refusing session manager granted nothing, so nothing goes back to it.
    EXPECT_TRUE(gnome.released.isEmpty());
}

TEST_F(SessionSleepInhibitorTests, AHoldGrantedAfterItsReleaseIsGivenBack) {
    FakeGnomeSessionManager gnome;
    ASSERT_TRUE(gnome.registerOn(desktop));
    std::optional<bool> first;
    inhibitor.acquire([&](bool held) { first = held; });
    inhibitor.release(); // before the answer can have come
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 15000));
    // A hold released before its answer reports false, and the grant that comes in late is handed
    // straight back.
    EXPECT_EQ(first, false);
    EXPECT_FALSE(inhibitor.isHeld());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gnome.released == QList<uint>{1}; }, 15000))
        << "given back: " << gnome.released.size();

    // A second request supersedes the first the same way, and only its own hold stays.
    std::optional<bool> superseded;
    inhibitor.acquire([&](bool held) { superseded = held; });
    // This third request supersedes the second. The second reports false, and of the three cookies
    // only the third stays held.
    EXPECT_EQ(acquire(), true);
    EXPECT_EQ(superseded, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gnome.held() == QList<uint>{3}; }, 15000))
        << "given back: " << gnome.held().size();
}
