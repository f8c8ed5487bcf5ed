/*
 * Checks that a serial queue runs its jobs one at a time, in order, on a thread of its own, and
 * that work can be posted back to the main thread. Also checks that a queue starts its thread only
 * when given its first job.
 */
#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/Foundation/SerialQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

TEST(SerialQueueTests, RunsJobsInOrderOffTheMainThreadAndHopsBack) {
    SerialQueue queue("Brindle.test");
    QObject context;
    std::vector<int> order;
    // Starts true and can only be cleared, so a single job run on the main thread makes it false.
    bool ranOffMain = true;
    bool hoppedToMain = false;
    for (int i = 0; i < 5; ++i)
        queue.async([&, i] {
            ranOffMain = ranOffMain && !isMainThread();
            order.push_back(i);
            // The last job posts to the thread of context, which was created on the main thread.
            // The loop below must process events for that call to run.
            if (i == 4) runOnContextThread(&context, [&] { hoppedToMain = isMainThread(); });
        });
    QElapsedTimer clock;
    clock.start();
    while (!hoppedToMain && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(hoppedToMain);
    EXPECT_TRUE(ranOffMain);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

namespace {
QStringList threadNames() {
    QStringList names;
    // Each thread of this process appears under /proc/self/task, with its name in comm; this view
    // exists only on Linux.
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}
} // namespace

TEST(SerialQueueTests, AQueueNeverGivenAJobHasNoThread) {
    // The count is taken before the queues exist, so a queue that started a thread would raise it.
    const qsizetype threads = threadNames().size();
    {
        SerialQueue idle("Brindle.idleQ");
        SerialQueue other("Brindle.otherQ");
        EXPECT_EQ(threadNames().size(), threads);
    } // and they go without waiting for anything

    SerialQueue queue("Brindle.usedQ");
    std::atomic<bool> ran = false;
    queue.async([&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    while (!ran && clock.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_TRUE(ran);
    // Linux cuts thread names to 15 characters, and Brindle.usedQ fits within that.
    EXPECT_TRUE(threadNames().contains(QStringLiteral("Brindle.usedQ"))) << "the first job started it";
}
