/*
 * Implements the loopback test server. The constructor listens on a free local port and numbers
 * each accepted socket from 1. Every readyRead on a socket calls serve, which parses the complete
 * requests held in that socket's buffer, records each one and writes either the configured answer
 * or the responder's answer. Bytes that are not yet used are kept between reads in a socket
 * property. Without keep-alive, a "served" flag stops a connection from answering twice.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer() {
    // Port 0 lets the system choose a free port, and baseURL reads that port back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            // Parenting the socket to the server ties its lifetime to the server object.
            socket->setParent(this);
            socket->setProperty("connection", ++connections_);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl LoopbackHttpServer::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void LoopbackHttpServer::serve(QTcpSocket *socket) {
    // Bytes left over from earlier reads on this socket come first, so a request split across
    // packets is joined back together.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Each complete request in the buffer in turn; without keep-alive only the first counts.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // The loop stops when no full header block has arrived yet, or when a non-keep-alive
        // connection has already answered.
        if (end < 0 || socket->property("served").toBool()) break;

        Request request;
        request.connection = socket->property("connection").toInt();
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length counts as 0. For example, with the header end at index 100 and
        // a length of 5, the buffer needs 109 bytes before the request is handled.
        const qsizetype bodyLength = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + bodyLength) break; // the body is still on its way
        buffer.remove(0, end + 4 + bodyLength);
        if (!keepAlive_) socket->setProperty("served", true);

        requests_.append(request);
        // A responder set through setResponder takes precedence over the fixed response_.
        const Response response = responder_ ? responder_(request) : response_;
        // A silent response is still recorded and removed from the buffer, but nothing is written
        // and the connection stays open.
        if (!response.answers) break;

        QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
        for (const auto &[name, value] : response.headers)
            answer += name + ": " + value + "\r\n";
        // A 304 answer gets neither a Content-Length header nor a body.
        if (response.status != 304) answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        answer += keepAlive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (response.status != 304) answer += response.body;
        socket->write(answer);
        if (!keepAlive_) socket->disconnectFromHost();
    }
    // Whatever was not consumed, such as a partial request, is saved for the next readyRead.
    socket->setProperty("buffer", buffer);
}
