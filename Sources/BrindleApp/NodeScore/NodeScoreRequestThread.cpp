#include "BrindleApp/NodeScore/NodeScoreRequestThread.h"

NodeScoreRequestThread::NodeScoreRequestThread() {
    thread_.setObjectName(QStringLiteral("node-score requests"));
    thread_.start();
}

NodeScoreRequestThread::~NodeScoreRequestThread() {
    // Objects still waiting for deletion on the thread are deleted as it finishes.
    thread_.quit();
    thread_.wait();
}
