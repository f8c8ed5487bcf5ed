#pragma once

#include "BrindleApp/NodeScore/NodeScoreRoute.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

class QThread;

// The limits of each exchange, and the clock its time is measured on.
struct NodeScoreRequestTiming {
    double idleSeconds = 12;
    double totalSeconds = 20;
    // Seconds on a monotonic clock, read on the exchanges' thread; empty: the system's.
    std::function<double()> stopwatch;
};

// One HTTP exchange at a time for the node-score run, each on a fresh connection so that its time
// includes the set-up: nothing cached, no cookies or credentials. The exchanges run on the given
// thread, so that their limits hold and their bytes are read whatever the main thread is doing:
// 12 s without progress or 20 s in all end one, and so does a header or body longer than its step
// needs. It never judges the status; callers do. Failures are described in `language`.
class NodeScoreRequester : public QObject {
    Q_OBJECT
public:
    using Timing = NodeScoreRequestTiming;
    // What the step needs of the body: an answer to read, or a download only to count.
    enum class Body { Keep, Count };

    struct Response {
        QByteArray body; // empty when only counted
        qint64 bodyBytes = 0;
        int status = 0; // 0 when the answer is not HTTP
        double seconds = 0;
    };
    struct Failure {
        QString description;
        bool cancelled = false;
    };
    using Outcome = std::variant<Response, Failure>;
    using Completion = std::function<void(Outcome)>;

    // `network` must outlive the requester; each exchange goes the way `route` gives for its URL.
    NodeScoreRequester(QThread &network, AppLanguage language, NodeScoreRoute route, Timing timing = {},
                       QObject *parent = nullptr);
    // Ends the exchange in flight on its thread, without waiting for it.
    ~NodeScoreRequester() override;

    // POST sends the two bytes "{}" as JSON. A body of more than `maxBytes` ends the exchange as
    // a failure. The completion runs once, on this object's thread.
    void send(const QString &url, const QByteArray &method, qint64 maxBytes, Body body, Completion completion);
    // Ends the exchange in flight as cancelled, at once; later sends fail at once as cancelled.
    void cancel();

private:
    // Where the exchanges' outcomes are posted, for as long as this object lives.
    struct Mailbox;

    void deliver(quint64 exchange, const Outcome &outcome);

    NodeScoreRoute route_;
    Timing timing_;
    AppLanguage language_;
    std::shared_ptr<Mailbox> mailbox_;
    QObject *worker_ = nullptr; // lives on the network thread; parent of the exchange in flight
    Completion completion_;
    quint64 exchange_ = 0; // the one whose outcome is awaited
    bool cancelled_ = false;
};
