#pragma once

#include "BrindleApp/NodeScore/NodeScoreRequester.h"
#include "BrindleApp/NodeScore/NodeScoreRoute.h"
#include "BrindleCore/NodeScore/HttpResponseParser.h"

#include <QAbstractSocket>
#include <QObject>
#include <QSslError>
#include <QUrl>
#include <functional>
#include <optional>

class QSslSocket;
class QTimer;

// One request of the node-score run on the requester's thread, spoken as HTTP/1.1 over a
// connection of its own: it sends, reads the answer as it arrives within the header's and the
// body's bounds, and ends on the first of the answer, an error, a limit, or abort(). Closing the
// connection is all it takes to stop, so nothing reads on after it ends. A redirect is followed
// on a new connection, never from https to http. Each connection goes through the proxy the route
// gives for its URL: an HTTP proxy is asked to tunnel (CONNECT), a SOCKS5 proxy is given the host
// name. The outcome goes to `done` once; then the exchange deletes itself.
class NodeScoreExchange : public QObject {
    Q_OBJECT
public:
    // The most a header may hold, interim answers and a chunked body's trailer included.
    static constexpr qint64 headLimitBytes = 64 * 1024;
    static constexpr int redirectLimit = 5;

    struct Request {
        QString url;
        QByteArray method;
        qint64 maxBytes = 0;
        NodeScoreRequester::Body body = NodeScoreRequester::Body::Keep;
        AppLanguage language = AppLanguage::simplifiedChinese;
    };
    using Done = std::function<void(NodeScoreRequester::Outcome)>;

    NodeScoreExchange(Request request, NodeScoreRoute route, NodeScoreRequester::Timing timing, Done done,
                      QObject *parent);

    void start();
    // Ends the exchange without an outcome: nobody waits for it any more.
    void abort();

private:
    void connectTo(const QUrl &url);
    void sendRequest();
    void readAnswer();
    void connectionEnded();
    void socketFailed(QAbstractSocket::SocketError error);
    // Ends the exchange once the answer is complete or has failed; false while it goes on.
    bool settle();
    void answered();
    void fail(const QString &reason);
    void end(NodeScoreRequester::Outcome outcome);

    Request request_;
    NodeScoreRoute route_;
    NodeScoreRequester::Timing timing_;
    Done done_;
    QUrl url_;
    QByteArray method_;
    int redirects_ = 0;
    QSslSocket *socket_ = nullptr;
    ProxyChoice proxy_;                  // how the connection in flight goes
    QList<QSslError> certificateErrors_; // why the connection in flight refused its peer
    std::optional<HttpResponseParser> answer_;
    QTimer *idle_ = nullptr;
    QTimer *total_ = nullptr;
    double startedAt_ = 0;
    bool ended_ = false;
};
