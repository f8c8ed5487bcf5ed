/*
 * Checks the manual scheduler, which fires timers only when advanced and sets its clock to each
 * timer's due moment. Also checks the Qt scheduler, which fires timers from the event loop.
 */
#include "BrindleCore/Foundation/QtScheduler.h"
#include "ManualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(ManualSchedulerTests, FiresTimersInDueOrderAtTheirOwnMoments) {
    ManualScheduler scheduler;
    const Date start = scheduler.now();
    std::vector<std::pair<std::string, double>> fired;
    auto repeating = scheduler.makeTimer([&] { fired.emplace_back("every15", scheduler.now().secondsSince(start)); });
    auto once = scheduler.makeTimer([&] { fired.emplace_back("once20", scheduler.now().secondsSince(start)); });
    repeating->start(15, true, 1.5);
    once->start(20);
    // A single 45 s advance still fires timers in due order, with now() at each firing moment: the
    // repeater at 15, 30 and 45, around the one-off timer at 20.
    scheduler.advance(45);
    const std::vector<std::pair<std::string, double>> expected{
        {"every15", 15}, {"once20", 20}, {"every15", 30}, {"every15", 45}};
    EXPECT_EQ(fired, expected);
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(repeating->isActive());
    EXPECT_EQ(scheduler.now().secondsSince(start), 45);
}

TEST(ManualSchedulerTests, StoppedOrDestroyedTimersNeverFire) {
    ManualScheduler scheduler;
    int count = 0;
    auto stopped = scheduler.makeTimer([&] { ++count; });
    stopped->start(1);
    stopped->stop();
    {
        // The handle returned by singleShot is destroyed at the end of this scope, and its timer
        // must not fire.
        auto destroyed = scheduler.singleShot(1, [&] { ++count; });
    }
    std::unique_ptr<Timer> selfDestroying;
    selfDestroying = scheduler.makeTimer([&] {
        ++count;
        // Destroying the repeating timer from inside its own callback must work and stop later
        // firings, so count rises only once in ten seconds.
        selfDestroying.reset();
    });
    selfDestroying->start(1, true);
    scheduler.advance(10);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
}

TEST(QtSchedulerTests, SingleShotFiresOnTheEventLoop) {
    QtScheduler scheduler;
    bool fired = false;
    auto timer = scheduler.singleShot(0.01, [&] { fired = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    // Events are processed until the timer fires, with a 5 s limit so that a failure cannot hang
    // the test.
    while (!fired && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(fired);
}
