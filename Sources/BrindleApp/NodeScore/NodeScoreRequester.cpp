/*
 * Sends each request by posting a lambda to a worker object on the network thread, which creates a
 * NodeScoreExchange as the worker's child and starts it. The exchange's outcome comes back through
 * a shared mailbox, which queues a delivery to the requester on its own thread while holding the
 * mailbox's mutex. Each send takes a fresh id, and deliver() passes an outcome on only if its id
 * is still the awaited one, so cancel() and later sends make stale outcomes vanish. The completion
 * is taken out of its slot before it runs, so it runs at most once.
 */
#include "BrindleApp/NodeScore/NodeScoreRequester.h"

#include "BrindleApp/NodeScore/NodeScoreExchange.h"

#include <QMutex>
#include <QThread>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {
const QString cancelledText = u"cancelled"_s;
}

// Shared by the requester and every posted callback, so a callback that outlives the requester
// finds owner null instead of a dangling pointer.
struct NodeScoreRequester::Mailbox {
    QMutex mutex;
    NodeScoreRequester *owner = nullptr;
};

NodeScoreRequester::NodeScoreRequester(QThread &network, AppLanguage language, NodeScoreRoute route, Timing timing,
                                       QObject *parent)
    : QObject(parent), route_(std::move(route)), timing_(std::move(timing)), language_(language),
      mailbox_(std::make_shared<Mailbox>()) {
    // With no clock given, steady_clock's seconds serve; only differences between readings make a
    // duration.
    if (!timing_.stopwatch)
        timing_.stopwatch = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    mailbox_->owner = this;
    worker_ = new QObject;
    worker_->moveToThread(&network);
}

NodeScoreRequester::~NodeScoreRequester() {
    {
        // An outcome being posted right now finishes posting first; none is posted after.
        QMutexLocker lock(&mailbox_->mutex);
        mailbox_->owner = nullptr;
    }
    // Its exchange, and with it the connection, ends on the network thread.
    worker_->deleteLater();
}

void NodeScoreRequester::send(const QString &url, const QByteArray &method, qint64 maxBytes, Body body,
                              Completion completion) {
    if (cancelled_) return completion(Failure{cancelledText, true});
    completion_ = std::move(completion);
    // A new id makes any outcome still queued from an earlier exchange fail the check in
    // deliver().
    const quint64 id = ++exchange_;
    NodeScoreExchange::Request request{url, method, maxBytes, body, language_};
    QObject *worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [mailbox = mailbox_, worker, request, route = route_, timing = timing_, id] {
            auto done = [mailbox, id](Outcome outcome) {
                QMutexLocker lock(&mailbox->mutex);
                NodeScoreRequester *owner = mailbox->owner;
                // The requester is already destroyed, so the outcome is dropped.
                if (!owner) return;
                QMetaObject::invokeMethod(
                    owner, [owner, id, outcome] { owner->deliver(id, outcome); }, Qt::QueuedConnection);
            };
            (new NodeScoreExchange(request, route, timing, std::move(done), worker))->start();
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
    // The waiting completion gets its cancelled failure here, at once; the aborted exchange's own
    // outcome carries the old id and is discarded.
    if (Completion completion = std::exchange(completion_, nullptr)) completion(Failure{cancelledText, true});
}

void NodeScoreRequester::deliver(quint64 exchange, const Outcome &outcome) {
    // Stale ids, and outcomes arriving after cancel() already ran the completion, are ignored.
    if (exchange != exchange_ || !completion_) return;
    Completion completion = std::exchange(completion_, nullptr);
    completion(outcome);
}
