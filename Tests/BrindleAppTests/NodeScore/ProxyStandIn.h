#pragma once

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A proxy on 127.0.0.1 for tests, speaking HTTP CONNECT or SOCKS5. It answers for one host name
// only, which it connects to 127.0.0.1 at the asked port, so a service named by it is reached
// through this proxy or not at all; every other target is refused. It records each target asked
// for and each connection that did not speak its protocol.
class ProxyStandIn : public QObject {
    Q_OBJECT
public:
    enum class Kind { httpConnect, socks5 };

    // Listens on 127.0.0.1 at `port`, or at a free port.
    ProxyStandIn(Kind kind, QString answeredName, quint16 port = 0);

    // The proxy as a proxy variable names it.
    QString url() const;
    // "host:port" of each tunnel asked for, in order.
    const QStringList &targets() const { return targets_; }
    // The first bytes of each connection that did not speak the protocol.
    const QList<QByteArray> &strangers() const { return strangers_; }

private:
    void greet(QTcpSocket *client);
    void readConnect(QTcpSocket *client);
    void readSocks(QTcpSocket *client);
    // Connects the tunnel for `client` to `port` on 127.0.0.1; `opened` tells the client.
    void open(QTcpSocket *client, const QString &host, quint16 port, std::function<void(bool)> opened);

    Kind kind_;
    QString answeredName_;
    QTcpServer server_;
    QStringList targets_;
    QList<QByteArray> strangers_;
};

// Copies bytes both ways between two connected sockets until either side closes.
void pipeSockets(QTcpSocket *a, QTcpSocket *b);
