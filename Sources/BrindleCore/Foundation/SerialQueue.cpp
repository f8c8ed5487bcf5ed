/*
 * Starts the worker thread lazily, through a once flag on the first async call. Each job is then
 * posted as a queued call to a QObject that lives on that thread.
 */
#include "BrindleCore/Foundation/SerialQueue.h"

#include <QObject>
#include <QThread>

SerialQueue::SerialQueue(const QString &name) : name_(name) {}

void SerialQueue::start() {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(name_);
    worker_ = new QObject;
    worker_->moveToThread(thread_.get());
    // The worker is deleted on its own thread once the event loop has ended.
    QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start(QThread::LowPriority);
}

SerialQueue::~SerialQueue() {
    if (!thread_) return;
    thread_->requestInterruption();
    thread_->quit();
    thread_->wait();
}

void SerialQueue::async(std::function<void()> job) {
    std::call_once(started_, [this] { start(); });
    QMetaObject::invokeMethod(worker_, std::move(job), Qt::QueuedConnection);
}
