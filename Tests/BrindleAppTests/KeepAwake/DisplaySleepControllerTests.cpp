/*
 * Tests DisplaySleepController against a private D-Bus bus that carries a fake logind, and in one
 * test a fake GNOME session manager, plus a shell script that plays xset on display :7. Each test
 * starts the controller, waits for its completion callback, and then checks three things: which
 * inhibitor calls reached the bus, what the script logged, and how the ManualScheduler drives the
 * task-refresh callback. The failure tests show the required order. When tasks are running, the
 * lock is taken before xset is ever run, and any failure drops the lock again.
 */
#include "BrindleApp/KeepAwake/DisplaySleepController.h"
#include "FakeLogindManager.h"
#include "FakeSessionInhibitors.h"
#include "ManualScheduler.h"
#include "Platform/Linux/LinuxDisplayPower.h"
#include "Platform/Linux/SessionSleepInhibitor.h"
#include "PrivateSessionBus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A private bus with a fake logind and a fake `xset` of a server with DPMS that logs its arguments
// and exits as told. The app's own lock: logind's together with the session's, both on that bus.
class DisplaySleepControllerTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Every fixture member is built before this check, so a missing daemon skips the test
        // rather than failing it.
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
        // The fake logind answers on its own connection, so the inhibitor's "app" connection
        // reaches it across the bus like a real service.
        ASSERT_TRUE(logind.registerOn(bus.connect("logind")));
        // Exit status 0 is the default, so start succeeds unless a test rewrites the script.
        setXsetExit(0);
    }

    // The script is rewritten whole each time, so a later call replaces the exit status while the
    // log file keeps growing. Only the query argument `q` prints a DPMS report, so a forced-off
    // call prints nothing.
    void setXsetExit(int status) {
        QFile script(xset);
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Each run appends "$DISPLAY args" as one line, so the query on display :7 logs ":7 q".
        // The expected logs in every test compare against this format.
        script.write("#!/bin/sh\necho \"$DISPLAY $*\" >> '" + QFile::encodeName(log) +
                     "'\n[ \"$1\" = q ] && printf 'DPMS (Energy Star):\\n  Standby: 600    Suspend: 600    Off: 600\\n"
                     "  DPMS is Enabled\\n  Monitor is On\\n'\nexit " +
                     QByteArray::number(status) + "\n");
        script.close();
        // Owner-only read, write and execute lets the controller run the script directly by its
        // path.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // This returns empty when the script never ran, because the log file is then never created.
    QByteArray xsetLog() const {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The outer optional means "callback ran" and the inner one holds the failure, or nullopt on
    // success. QTRY_VERIFY returns from the enclosing function on timeout, so it is wrapped in a
    // void lambda. Without the wrapper it could not be used in a function that returns a value.
    std::optional<std::optional<DisplaySleepController::Failure>> startAndWait() {
        std::optional<std::optional<DisplaySleepController::Failure>> result;
        controller.start([&](std::optional<DisplaySleepController::Failure> failure) { result = failure; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000); }();
        return result;
    }

    // Members are initialized in declaration order, so the bus and the temporary dir exist before
    // the connections and paths that use them, and the controller comes last.
    PrivateSessionBus bus;
    FakeLogindManager logind;
    QTemporaryDir dir;
    QString xset = dir.path() + "/xset";
    QString log = dir.path() + "/xset.log";
    // The inhibitor gets one connection for logind and one named "app-session". The display below
    // reuses that same session name.
    std::unique_ptr<IdleInhibitor> inhibitor =
        SessionSleepInhibitor::withLogind(bus.connect("app"), bus.connect("app-session"));
    LinuxDisplayPower display{":7", xset, bus.connect("app-session")};
    ManualScheduler scheduler;
    // This counts every call of the refresh callback the controller receives. It rises only when
    // the scheduler fires the controller's refresh timer.
    int taskRefreshes = 0;
    DisplaySleepController controller{*inhibitor, display, &scheduler, [this] { ++taskRefreshes; }};
};
} // namespace

TEST_F(DisplaySleepControllerTests, WithoutRunningTasksOnlyTurnsTheDisplayOff) {
    EXPECT_EQ(startAndWait().value(), std::nullopt);
    // With no tasks running, no inhibitor is requested at all.
    EXPECT_TRUE(logind.calls.isEmpty());
    EXPECT_EQ(xsetLog(), ":7 q\n:7 dpms force off\n");
    scheduler.advance(10);
    // Advancing 10 s with no lock held fires no refresh, so the refresh timer exists only while
    // the lock is held.
    EXPECT_EQ(taskRefreshes, 0) << "nothing held: the tasks keep their 15-s pass";
}

TEST_F(DisplaySleepControllerTests, HoldsTheIdleInhibitorWhileTasksRunAndReleasesItWithTheFirstIdleReport) {
    controller.updateRunningTasks(true);
    EXPECT_EQ(startAndWait().value(), std::nullopt);
    ASSERT_EQ(logind.calls.size(), 1);
    EXPECT_EQ(logind.calls[0].what, "idle");
    EXPECT_EQ(logind.calls[0].who, "Varnel");
    EXPECT_EQ(logind.calls[0].why, "Varnel: running tasks while display is asleep");
    EXPECT_EQ(logind.calls[0].mode, "block");
    EXPECT_TRUE(controller.isHoldingAssertion());
    // A zero wait runs the event loop once so the inhibitor's D-Bus reply is processed before the
    // fake is checked.
    QTest::qWait(0);
    EXPECT_TRUE(logind.isHeld(0));

    // While it is held the tasks are looked at every 2 s, so the last one's end is noticed soon.
    scheduler.advance(DisplaySleepController::taskRefreshSeconds);
    EXPECT_EQ(taskRefreshes, 1);
    controller.updateRunningTasks(true); // still running: kept
    EXPECT_TRUE(controller.isHoldingAssertion());
    scheduler.advance(DisplaySleepController::taskRefreshSeconds);
    EXPECT_EQ(taskRefreshes, 2);
    controller.updateRunningTasks(false);
    EXPECT_FALSE(controller.isHoldingAssertion());
    // Releasing is asynchronous on the bus, so the test polls the fake instead of checking once.
    QTRY_VERIFY_WITH_TIMEOUT(!logind.isHeld(0), 5000);
    scheduler.advance(10);
    EXPECT_EQ(taskRefreshes, 2);
    // Once released, the refresh timer is gone, so further time adds no refreshes.
    EXPECT_EQ(scheduler.activeTimerCount(), 0);

    controller.updateRunningTasks(true); // a later task takes no lock by itself
    EXPECT_EQ(logind.calls.size(), 1);
}

TEST_F(DisplaySleepControllerTests, FailuresReleaseTheLockAndSayWhy) {
    setXsetExit(1);
    controller.updateRunningTasks(true);
    // When xset exits with status 1, the query fails, and the result is a display failure even
    // though the lock had been taken.
    EXPECT_EQ(startAndWait().value(), DisplaySleepController::Failure::display);
    EXPECT_FALSE(controller.isHoldingAssertion());
    QTRY_VERIFY_WITH_TIMEOUT(!logind.isHeld(0), 5000);
    EXPECT_EQ(DisplaySleepController::text(DisplaySleepController::Failure::display),
              "熄屏命令未成功，已释放临时防休眠。");

    // A refusal from logind makes the inhibitor fail before any xset call, which gives a
    // protection failure.
    logind.refusal = "org.freedesktop.DBus.Error.AccessDenied";
    setXsetExit(0);
    EXPECT_EQ(startAndWait().value(), DisplaySleepController::Failure::protection);
    EXPECT_EQ(xsetLog(), ":7 q\n"); // only the first, failed attempt reached xset
}

TEST_F(DisplaySleepControllerTests, ASecondStartWhileOneRunsReturnsAtOnce) {
    std::optional<std::optional<DisplaySleepController::Failure>> first, second;
    controller.start([&](auto failure) { first = failure; });
    controller.start([&](auto failure) { second = failure; });
    // A second start during the first completes synchronously with success and does no work of its
    // own.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, std::nullopt);
    EXPECT_FALSE(first);
    QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 10000);
    // Only one query and one forced-off call appear, which proves the second start ran nothing.
    EXPECT_EQ(xsetLog(), ":7 q\n:7 dpms force off\n");
}

TEST_F(DisplaySleepControllerTests, WithoutX11TheScreenSaverIsAskedAndItsAbsenceIsADisplayFailure) {
    // An empty display name keeps the script out of the path. The "no-x11" connection finds no
    // screensaver service on this bus, so turning the display off fails.
    LinuxDisplayPower noX11{"", xset, bus.connect("no-x11")};
    // This controller has no scheduler and no refresh callback.
    DisplaySleepController fallback{*inhibitor, noX11};
    std::optional<std::optional<DisplaySleepController::Failure>> result;
    fallback.start([&](auto failure) { result = failure; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
    // value_or(protection) makes a success (nullopt) fail the comparison instead of passing it.
    EXPECT_EQ(result->value_or(DisplaySleepController::Failure::protection), DisplaySleepController::Failure::display);
    EXPECT_EQ(xsetLog(), "");
}

TEST_F(DisplaySleepControllerTests, OnGnomeTheSessionManagerAlsoHoldsOffSuspendWhileTasksRun) {
    // GNOME's power daemon suspends an idle machine unless gnome-session has an inhibitor.
    FakeGnomeSessionManager gnome;
    ASSERT_TRUE(gnome.registerOn(bus.connect("gnome-session")));
    controller.updateRunningTasks(true);
    EXPECT_EQ(startAndWait().value(), std::nullopt);
    ASSERT_EQ(gnome.calls.size(), 1);
    EXPECT_EQ(gnome.calls[0].appId, "local.tessmark.brindle");
    EXPECT_EQ(gnome.calls[0].reason, "Varnel: running tasks while display is asleep");
    EXPECT_EQ(gnome.calls[0].flags, 4u); // suspend only: the screen must still blank and lock
    // The fake hands out cookie 1 for the first inhibit, and that cookie is the one still held.
    EXPECT_EQ(gnome.held(), QList<uint>{1});
    QTest::qWait(0);
    EXPECT_TRUE(logind.isHeld(0));

    controller.updateRunningTasks(false);
    EXPECT_FALSE(controller.isHoldingAssertion());
    // Both releases are asynchronous bus calls, so the test waits for both of them together.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gnome.held().isEmpty() && !logind.isHeld(0); }, 15000));
}
