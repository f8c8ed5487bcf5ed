#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/Foundation/SerialQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

TEST(SerialQueueTests, RunsJobsInOrderOffTheMainThreadAndHopsBack) {
    SerialQueue queue("Brindle.test");
    QObject context;
    std::vector<int> order;
    bool ranOffMain = true;
    bool hoppedToMain = false;
    for (int i = 0; i < 5; ++i)
        queue.async([&, i] {
            ranOffMain = ranOffMain && !isMainThread();
            order.push_back(i);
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
