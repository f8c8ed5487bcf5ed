/*
 * A test proxy that parses one HTTP CONNECT or SOCKS5 request per client connection, then relays
 * bytes. greet sends each client's incoming data to the parser for the proxy's kind. The parser
 * peeks until the whole request has arrived, consumes it, records the target and calls open. open
 * sets the client's "tunnel" property, so later data bypasses the parser, and connects upstream to
 * 127.0.0.1. pipeSockets then joins the two sockets, and the callback sends the reply.
 */
#include "ProxyStandIn.h"

#include <QTcpSocket>
#include <QtEndian>

using namespace Qt::StringLiterals;

// Sets up both directions. When one side disconnects, its remaining bytes are forwarded and the
// other side is closed.
void pipeSockets(QTcpSocket *a, QTcpSocket *b) {
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
        QObject::connect(from, &QTcpSocket::disconnected, to, [from, to] {
            to->write(from->readAll());
            to->disconnectFromHost();
        });
        // Bytes that arrived before the connections were made would raise no new readyRead, so
        // they are forwarded here.
        if (from->bytesAvailable() > 0) to->write(from->readAll());
    }
}

ProxyStandIn::ProxyStandIn(Kind kind, QString answeredName, quint16 port)
    : kind_(kind), answeredName_(std::move(answeredName)) {
    // A port of 0 lets the system choose, and url() reports the chosen port.
    server_.listen(QHostAddress::LocalHost, port);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, because one signal can stand for several.
        while (QTcpSocket *client = server_.nextPendingConnection())
            greet(client);
    });
}

QString ProxyStandIn::url() const {
    return (kind_ == Kind::httpConnect ? u"http://127.0.0.1:%1"_s : u"socks5://127.0.0.1:%1"_s)
        .arg(server_.serverPort());
}

void ProxyStandIn::greet(QTcpSocket *client) {
    // Client sockets are children of the proxy, and each is deleted after it disconnects.
    client->setParent(this);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::readyRead, this, [this, client] {
        // Once a tunnel is asked for, incoming bytes belong to the relay, not to the parser.
        if (client->property("tunnel").toBool()) return;
        kind_ == Kind::httpConnect ? readConnect(client) : readSocks(client);
    });
}

void ProxyStandIn::readConnect(QTcpSocket *client) {
    // Peeks rather than reads, so an unfinished head stays buffered until a later readyRead
    // completes it.
    const QByteArray buffer = client->peek(64 * 1024);
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (!buffer.startsWith("CONNECT ")) {
        // Fewer than 8 bytes could still be the start of "CONNECT ", so judging waits; a
        // stranger's first 16 bytes are recorded.
        if (buffer.size() >= 8) {
            strangers_.append(buffer.left(16));
            client->abort();
        }
        return;
    }
    if (end < 0) return;
    client->read(end + 4);
    // From "CONNECT svc.test:443 HTTP/1.1", the second word gives "svc.test:443". The split at the
    // last colon gives host "svc.test" and port 443.
    const QByteArray target = buffer.left(buffer.indexOf('\r')).split(' ').value(1);
    targets_.append(QString::fromLatin1(target));
    const qsizetype colon = target.lastIndexOf(':');
    open(client, QString::fromLatin1(target.left(colon)), static_cast<quint16>(target.mid(colon + 1).toUInt()),
         [client](bool opened) {
             client->write(opened ? "HTTP/1.1 200 Connection established\r\n\r\n"
                                  : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
             if (!opened) client->disconnectFromHost();
         });
}

void ProxyStandIn::readSocks(QTcpSocket *client) {
    QByteArray buffer = client->peek(1024);
    // The first byte must be SOCKS version 5; an empty buffer waits for more.
    if (!buffer.isEmpty() && buffer[0] != 5) {
        if (buffer.size() >= 8) {
            strangers_.append(buffer.left(16));
            client->abort();
        }
        return;
    }
    if (!client->property("greeted").toBool()) {
        // Version, the number of methods, the methods: "no authentication" is chosen.
        if (buffer.size() < 2 || buffer.size() < 2 + static_cast<unsigned char>(buffer[1])) return;
        client->read(2 + static_cast<unsigned char>(buffer[1]));
        client->setProperty("greeted", true);
        client->write(QByteArray("\x05\x00", 2));
        // Peeks again, because the greeting has been consumed and the connect request may already
        // follow it.
        buffer = client->peek(1024);
    }
    // Version, command (1: connect), reserved, address type, address, port.
    if (buffer.size() < 5) return;
    const int type = buffer[3];
    qsizetype length = 0;
    QString host;
    // For a name of 8 bytes, the request is 5 + 8 + 2 = 15 bytes long.
    if (type == 3) {
        length = 5 + static_cast<unsigned char>(buffer[4]) + 2;
        host = QString::fromLatin1(buffer.mid(5, static_cast<unsigned char>(buffer[4])));
    } else if (type == 1) {
        length = 4 + 4 + 2;
        host = QHostAddress(qFromBigEndian<quint32>(buffer.constData() + 4)).toString();
    } else {
        // Any other address type is taken as IPv6, and only a placeholder host is recorded.
        length = 4 + 16 + 2;
        host = u"(IPv6)"_s;
    }
    if (buffer.size() < length) return;
    client->read(length);
    // The port is the last two bytes of the request, in big-endian order.
    const quint16 port = qFromBigEndian<quint16>(buffer.constData() + length - 2);
    targets_.append(host + u':' + QString::number(port));
    open(client, host, port, [client](bool opened) {
        client->write(opened ? QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10)
                             : QByteArray("\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        if (!opened) client->disconnectFromHost();
    });
}

void ProxyStandIn::open(QTcpSocket *client, const QString &host, quint16 port, std::function<void(bool)> opened) {
    client->setProperty("tunnel", true);
    if (host.compare(answeredName_, Qt::CaseInsensitive) != 0) return opened(false);
    // The upstream socket is a child of the client, so it goes away with it.
    auto *upstream = new QTcpSocket(client);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, opened] {
        opened(true);
        pipeSockets(client, upstream);
    });
    connect(upstream, &QTcpSocket::errorOccurred, client, [upstream, opened](QAbstractSocket::SocketError) {
        // The "failed" property makes a failure report happen only once, and never after the
        // connection was made.
        if (upstream->state() != QAbstractSocket::ConnectedState && !upstream->property("failed").toBool()) {
            upstream->setProperty("failed", true);
            opened(false);
        }
    });
    upstream->connectToHost(QHostAddress::LocalHost, port);
}
