/*
 * TestAuthority runs the openssl tool three times in its own temporary folder: once to make a
 * self-signed authority, once for a service key and request, and once to have the authority sign
 * that request with the wanted alternative names. It then loads the PEM files. Any failed step
 * stops the chain and leaves the members null, so valid() is false and error_ holds the failed
 * command. SecureFront serves TLS with that certificate and relays each connection to a local
 * plain port through pipeSockets.
 */
#include "SecureFront.h"

#include "ProxyStandIn.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

using namespace Qt::StringLiterals;

TestAuthority::TestAuthority(const QStringList &names, const QStringList &addresses) {
    const QString ca = dir_.filePath(u"ca"_s), leaf = dir_.filePath(u"leaf"_s);
    QStringList alternatives;
    for (const QString &name : names)
        alternatives.append(u"DNS:"_s + name);
    for (const QString &address : addresses)
        alternatives.append(u"IP:"_s + address);
    QFile extensions(dir_.filePath(u"leaf.ext"_s));
    // Without the extensions file, nothing is made and valid() stays false.
    if (!extensions.open(QIODevice::WriteOnly)) return;
    extensions.write("subjectAltName=" + alternatives.join(u',').toLatin1() + "\nbasicConstraints=CA:FALSE\n");
    extensions.close();
    // Both keys are P-256 EC keys, written unencrypted.
    const QStringList key{u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s};
    // The || chain stops at the first failed openssl call, so later steps never run on missing
    // files.
    if (!openssl(QStringList{u"req"_s, u"-x509"_s} + key +
                 QStringList{u"-keyout"_s, ca + u".key"_s, u"-out"_s, ca + u".pem"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                             u"/CN=Brindle test authority"_s}) ||
        !openssl(QStringList{u"req"_s} + key +
                 QStringList{u"-keyout"_s, leaf + u".key"_s, u"-out"_s, leaf + u".csr"_s, u"-subj"_s,
                             u"/CN=Brindle test service"_s}) ||
        !openssl({u"x509"_s, u"-req"_s, u"-in"_s, leaf + u".csr"_s, u"-CA"_s, ca + u".pem"_s, u"-CAkey"_s,
                  ca + u".key"_s, u"-CAcreateserial"_s, u"-out"_s, leaf + u".pem"_s, u"-days"_s, u"2"_s, u"-extfile"_s,
                  extensions.fileName()}))
        return;
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    authority_ = QSslCertificate(read(ca + u".pem"_s));
    certificate_ = QSslCertificate(read(leaf + u".pem"_s));
    // The key is read as EC, to match the key type made above.
    key_ = QSslKey(read(leaf + u".key"_s), QSsl::Ec);
}

// A run that does not finish within 60 s, crashes or exits nonzero records the command, Qt's error
// text and openssl's stderr in error_.
bool TestAuthority::openssl(const QStringList &arguments) {
    QProcess process;
    process.start(u"openssl"_s, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = u"openssl "_s + arguments.join(u' ') + u": "_s + process.errorString() + u" "_s +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

SecureFront::SecureFront(const TestAuthority &authority, quint16 backendPort, const QHostAddress &address)
    : backendPort_(backendPort) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(authority.certificate());
    configuration.setPrivateKey(authority.key());
    // Clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    // A port of 0 picks a free port, which port() reports.
    server_.listen(address, 0);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *client = server_.nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            // The backend is a child of the client, so it is deleted with it. Bytes the client
            // sent before the backend connected are flushed by pipeSockets.
            auto *backend = new QTcpSocket(client);
            connect(backend, &QTcpSocket::connected, client, [client, backend] { pipeSockets(client, backend); });
            backend->connectToHost(QHostAddress::LocalHost, backendPort_);
        }
    });
}
