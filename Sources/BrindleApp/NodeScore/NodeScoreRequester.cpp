#include "BrindleApp/NodeScore/NodeScoreRequester.h"

#include "BrindleApp/NodeScore/NodeScoreExchange.h"

#include <QThread>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {
const QString cancelledText = u"cancelled"_s;
}

NodeScoreRequester::NodeScoreRequester(Timing timing, QObject *parent) : QObject(parent), timing_(std::move(timing)) {
    if (!timing_.stopwatch)
        timing_.stopwatch = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    thread_ = new QThread(this);
    thread_->setObjectName(u"node-score requests"_s);
    worker_ = new QObject;
    worker_->moveToThread(thread_);
    // Deleted on the thread as it ends, and with it any exchange still in flight.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

NodeScoreRequester::~NodeScoreRequester() {
    // Once the thread has ended nothing can post to this object any more.
    thread_->quit();
    thread_->wait();
}

void NodeScoreRequester::send(const QString &url, const QByteArray &method, qint64 maxBytes, Body body,
                              Completion completion) {
    if (cancelled_) return completion(Failure{cancelledText, true});
    completion_ = std::move(completion);
    const quint64 id = ++exchange_;
    NodeScoreExchange::Request request{url, method, maxBytes, body};
    QObject *worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, request, timing = timing_, id] {
            auto done = [this, id](Outcome outcome) {
                QMetaObject::invokeMethod(
                    this, [this, id, outcome] { deliver(id, outcome); }, Qt::QueuedConnection);
            };
            (new NodeScoreExchange(request, timing, std::move(done), worker))->start();
        },
        Qt::QueuedConnection);
}

void NodeScoreRequester::cancel() {
    cancelled_ = true;
    ++exchange_; // whatever the exchange in flight still reports is nobody's
    QObject *worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            for (auto *exchange : worker->findChildren<NodeScoreExchange *>(Qt::FindDirectChildrenOnly))
                exchange->abort();
        },
        Qt::QueuedConnection);
    if (Completion completion = std::exchange(completion_, nullptr)) completion(Failure{cancelledText, true});
}

void NodeScoreRequester::deliver(quint64 exchange, const Outcome &outcome) {
    if (exchange != exchange_ || !completion_) return;
    Completion completion = std::exchange(completion_, nullptr);
    completion(outcome);
}
