#pragma once

#include <QString>
#include <functional>
#include <memory>

class QThread;
class QObject;

// A named serial queue: one worker thread that runs its jobs one after another, in the order
// given. Jobs hand their results back with runOnContextThread before touching any state.
class SerialQueue {
public:
    explicit SerialQueue(const QString &name);
    ~SerialQueue(); // waits for the running job; queued ones are dropped
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> job);
    QString name() const { return name_; }

private:
    QString name_;
    std::unique_ptr<QThread> thread_;
    QObject *worker_ = nullptr; // lives on thread_
};
