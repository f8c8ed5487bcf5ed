#pragma once

#include <QThread>

// The thread on which the node-score run's requests are sent and read, so that their limits hold
// and their bytes are read whatever the main thread is doing. It runs from construction to
// destruction; its work never blocks, so ending it takes no time. It must outlive every requester
// that uses it.
class NodeScoreRequestThread final {
public:
    NodeScoreRequestThread();
    ~NodeScoreRequestThread();
    NodeScoreRequestThread(const NodeScoreRequestThread &) = delete;
    NodeScoreRequestThread &operator=(const NodeScoreRequestThread &) = delete;

    QThread &thread() { return thread_; }

private:
    QThread thread_;
};
