#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class QObject;

// A named serial queue: one worker thread that runs its jobs one after another, in the order
// given. Jobs hand their results back with runOnContextThread before touching any state. The
// thread starts with the first job: many queues serve what a user may never turn on, and an idle
// thread still costs its stack and event loop for the whole session.
class SerialQueue {
public:
    explicit SerialQueue(const QString &name);
    ~SerialQueue(); // waits for the running job; queued ones are dropped
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> job);
    QString name() const { return name_; }

private:
    void start();

    QString name_;
    std::once_flag started_;
    std::unique_ptr<QThread> thread_;
    QObject *worker_ = nullptr; // lives on thread_
};
