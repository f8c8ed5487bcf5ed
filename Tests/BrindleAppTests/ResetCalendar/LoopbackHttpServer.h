#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 for tests: it records each request and gives the configured
// answer, or none at all. One answer per connection, unless it is told to keep connections open
// the way real servers do.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        int connection = 0;                   // which accepted connection carried it, from 1
    };
    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool answers = true; // false: read the request and stay silent
    };

    LoopbackHttpServer();

    QUrl baseURL() const;
    void setResponse(Response response) { response_ = std::move(response); }
    // Answers each request by what it asks for; replaces the one configured answer.
    void setResponder(std::function<Response(const Request &)> responder) { responder_ = std::move(responder); }
    const QList<Request> &requests() const { return requests_; }
    void close() { server_.close(); }
    // Keeps each connection open for further requests after an answer.
    void setKeepAlive(bool keepAlive) { keepAlive_ = keepAlive; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer server_;
    Response response_;
    std::function<Response(const Request &)> responder_;
    QList<Request> requests_;
    int connections_ = 0;
    bool keepAlive_ = false;
};
