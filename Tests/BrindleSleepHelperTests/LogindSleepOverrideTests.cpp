/*
 * Tests the logind-backed sleep override against the fake logind manager on a private D-Bus
 * session bus. Switching on must take a single block inhibitor lock covering sleep, idle and the
 * lid switch, and switching off must release it. A refusal, or no logind at all, must leave the
 * override off with the bus error as its text. The lease service must drive the same lock from a
 * lease file. Tests are skipped when no dbus-daemon can be started.
 */
#include "BrindleSleepHelper/LogindSleepOverride.h"
#include "BrindleSleepHelper/SleepLeaseService.h"
#include "FakeLogindManager.h"
#include "ManualScheduler.h"
#include "PrivateSessionBus.h"
#include "SleepHelperTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class LogindSleepOverrideTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
        // The fake is registered on its own connection, so the override under test reaches it over
        // the bus.
        ASSERT_TRUE(logind.registerOn(bus.connect("logind")));
    }

    PrivateSessionBus bus;
    FakeLogindManager logind;
};
} // namespace

TEST_F(LogindSleepOverrideTests, HoldsOneInhibitorLockWhileOnAndClosesItWhenOff) {
    LogindSleepOverride sleepOverride(bus.connect("helper"));
    EXPECT_FALSE(sleepOverride.isSleepDisabled().value());

    ASSERT_EQ(sleepOverride.switchSleepDisabled(true), std::nullopt);
    ASSERT_EQ(logind.calls.size(), 1);
    EXPECT_EQ(logind.calls[0].what, "sleep:idle:handle-lid-switch");
    EXPECT_EQ(logind.calls[0].mode, "block");
    EXPECT_TRUE(sleepOverride.isSleepDisabled().value());
    QTest::qWait(0);
    EXPECT_TRUE(logind.isHeld(0));

    ASSERT_EQ(sleepOverride.switchSleepDisabled(true), std::nullopt);
    EXPECT_EQ(logind.calls.size(), 1); // already held: no second lock

    ASSERT_EQ(sleepOverride.switchSleepDisabled(false), std::nullopt);
    EXPECT_FALSE(sleepOverride.isSleepDisabled().value());
    // The hang-up may be seen after the switch returns, so it is polled for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!logind.isHeld(0), 5000);
}

TEST_F(LogindSleepOverrideTests, AFailedInhibitLeavesTheOverrideOffWithLogindsWords) {
    logind.refusal = "org.freedesktop.DBus.Error.AccessDenied";
    LogindSleepOverride refused(bus.connect("refused"));
    EXPECT_EQ(refused.switchSleepDisabled(true),
              HelperFailure::described("org.freedesktop.DBus.Error.AccessDenied: refused by the test"));
    EXPECT_FALSE(refused.isSleepDisabled().value());

    // A second bus where nothing has registered logind shows the error when no one owns the name.
    PrivateSessionBus empty;
    LogindSleepOverride alone(empty.connect("alone"));
    const auto failure = alone.switchSleepDisabled(true);
    ASSERT_TRUE(failure.has_value());
    // Only the error name at the start is checked; the rest of the text comes from the bus daemon.
    EXPECT_TRUE(failure->text().startsWith("org.freedesktop.DBus.Error.ServiceUnknown"))
        << failure->text().toStdString();
    EXPECT_FALSE(alone.isSleepDisabled().value());
}

TEST_F(LogindSleepOverrideTests, TheLeaseServiceTakesAndGivesBackTheLock) {
    QTemporaryDir dir;
    const RootOwner root = TestIds::root();
    const std::uint32_t user = TestIds::user();
    const QString base = dir.path() + "/base";
    makeFolder(base, root.uid, 0755);
    makeFolder(base + "/uid-" + QString::number(user), user, 0700);
    auto owner = startProcessAs(user);
    ASSERT_TRUE(owner);
    // The lease names the user and a live process running as that user, with times 1000 and 1060;
    // the last two fields are passed as true and false.
    const TaskSleepLease lease{user, static_cast<std::int32_t>(owner->processId()), 1000, 1060, true, false};
    writeFile(base + "/uid-" + QString::number(user) + "/lease", lease.encoded(), user, 0600);

    // The manual clock starts at 1000, the lease's first time.
    ManualScheduler clock(Date::fromSecondsSince1970(1000));
    LogindSleepOverride sleepOverride(bus.connect("service"));
    QByteArray errors;
    SleepLeaseService service(base, sleepOverride, clock, root, {}, [&](const QByteArray &line) { errors += line; });
    service.evaluate();
    EXPECT_EQ(errors, "");
    ASSERT_EQ(logind.calls.size(), 1);
    EXPECT_TRUE(logind.isHeld(0));
    // The status file written for the user carries the owner's process id and the clock time 1000
    // among its lines.
    EXPECT_EQ(readFile(base + "/status-" + QString::number(user)),
              "1\n" + QByteArray::number(owner->processId()) + "\n1000\n1\n1\n1\n");

    // Removing the lease file makes the next evaluation give the lock back without reporting an
    // error, and leaves no active-lease file.
    ASSERT_TRUE(QFile::remove(base + "/uid-" + QString::number(user) + "/lease"));
    service.evaluate();
    EXPECT_EQ(errors, "");
    QTRY_VERIFY_WITH_TIMEOUT(!logind.isHeld(0), 5000);
    EXPECT_FALSE(QFile::exists(base + "/active-lease"));
}
