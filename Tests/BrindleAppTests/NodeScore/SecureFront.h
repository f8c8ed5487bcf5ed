#pragma once

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away certificate authority made with the openssl tool, and one server certificate it
// signed for the given names and addresses.
class TestAuthority {
public:
    TestAuthority(const QStringList &names, const QStringList &addresses);

    bool valid() const { return !authority_.isNull() && !certificate_.isNull() && !key_.isNull(); }
    // What went wrong when it is not valid.
    QString error() const { return error_; }
    const QSslCertificate &authority() const { return authority_; }
    const QSslCertificate &certificate() const { return certificate_; }
    const QSslKey &key() const { return key_; }

private:
    bool openssl(const QStringList &arguments);

    QTemporaryDir dir_;
    QSslCertificate authority_;
    QSslCertificate certificate_;
    QSslKey key_;
    QString error_;
};

// TLS in front of a plain HTTP server on 127.0.0.1: each connection it accepts on `address` is
// relayed, once secure, to `backendPort`.
class SecureFront : public QObject {
    Q_OBJECT
public:
    SecureFront(const TestAuthority &authority, quint16 backendPort,
                const QHostAddress &address = QHostAddress::LocalHost);

    quint16 port() const { return server_.serverPort(); }

private:
    QSslServer server_;
    quint16 backendPort_;
};
