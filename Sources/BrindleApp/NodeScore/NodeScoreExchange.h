#pragma once

#include "BrindleApp/NodeScore/NodeScoreRequester.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One request of the node-score run on the requester's thread: it sends, reads the body as it
// arrives (kept or only counted, never more than its bound) and ends on the first of the answer,
// an error, a limit, or abort(). The outcome goes to `done` once; then the exchange deletes itself.
class NodeScoreExchange : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString url;
        QByteArray method;
        qint64 maxBytes = 0;
        NodeScoreRequester::Body body = NodeScoreRequester::Body::Keep;
    };
    using Done = std::function<void(NodeScoreRequester::Outcome)>;

    NodeScoreExchange(Request request, NodeScoreRequester::Timing timing, Done done, QObject *parent);

    void start();
    // Ends the exchange without an outcome: nobody waits for it any more.
    void abort();

private:
    enum class Ending { None, TimedOut, TooLong };
    void readBody();
    void giveUp(Ending ending);
    void finished();
    void end(NodeScoreRequester::Outcome outcome);

    Request request_;
    NodeScoreRequester::Timing timing_;
    Done done_;
    QNetworkAccessManager *session_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer *idle_ = nullptr;
    QTimer *total_ = nullptr;
    NodeScoreRequester::Response response_;
    double startedAt_ = 0;
    Ending ending_ = Ending::None;
};
