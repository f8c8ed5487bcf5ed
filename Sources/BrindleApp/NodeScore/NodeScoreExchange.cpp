/*
 * Carries one request through its life on a QSslSocket. start() arms an idle timer and a total
 * timer, then calls connectTo(), which picks the proxy, builds a fresh parser and socket, and
 * wires the socket's signals. sendRequest() writes the head once the socket is connected or
 * encrypted. readAnswer() feeds arriving bytes to the parser, and settle() turns the parser's
 * state into answered() or fail(). Socket errors and the close of the connection arrive through
 * socketFailed() and connectionEnded(), which drain what was already read first. Every path leads
 * to end(), which acts once, shuts the socket and hands the outcome to the callback.
 */
#include "BrindleApp/NodeScore/NodeScoreExchange.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <cmath>

using namespace Qt::StringLiterals;
using Response = NodeScoreRequester::Response;
using Failure = NodeScoreRequester::Failure;
using State = HttpResponseParser::State;

namespace {
// What the connection holds for this thread to read: it waits while that is full, so a sender
// faster than the reading never grows the process.
constexpr qint64 readChunkBytes = 64 * 1024;

// Rounds to the nearest millisecond: 2.5 s gives 2500, and 0.0004 s gives 0.
int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

// These are the codes answered() follows. 300 and 304 are not among them, so such answers come
// back as they are.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isSecure(const QUrl &url) { return url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0; }

// Only these kinds put a proxy of their own on the path, one that could cause a protocol or access
// error.
bool viaProxy(const ProxyChoice &proxy) {
    return proxy.kind == ProxyChoice::Kind::http || proxy.kind == ProxyChoice::Kind::socks5;
}

// Why the peer was refused, in the interface's language: the first error that says it.
std::optional<QString> certificateFailure(const QList<QSslError> &errors, const QString &host, AppLanguage language) {
    // The list is scanned in order and the first error with a known meaning decides: for
    // [HostNameMismatch, CertificateExpired] the host text is given. Errors of other kinds are
    // passed over, and nullopt means none had a meaning here.
    for (const QSslError &error : errors) {
        switch (error.error()) {
        case QSslError::CertificateExpired:
            return NodeScoreTexts::certificateExpired(language);
        case QSslError::CertificateNotYetValid:
            return NodeScoreTexts::certificateNotYetValid(language);
        case QSslError::HostNameMismatch:
            return NodeScoreTexts::certificateHostMismatch(host, language);
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::InvalidCaCertificate:
        case QSslError::CertificateRevoked:
        case QSslError::CertificateSignatureFailed:
            return NodeScoreTexts::certificateUntrusted(language);
        default:
            break;
        }
    }
    return std::nullopt;
}
} // namespace

NodeScoreExchange::NodeScoreExchange(Request request, NodeScoreRoute route, NodeScoreRequester::Timing timing,
                                     Done done, QObject *parent)
    : QObject(parent), request_(std::move(request)), route_(std::move(route)), timing_(std::move(timing)),
      done_(std::move(done)) {}

void NodeScoreExchange::start() {
    // The idle timer is restarted on each sign of progress (connected, request sent, every read),
    // so it fires only after a stretch of silence.
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(milliseconds(timing_.idleSeconds));
    connect(idle_, &QTimer::timeout, this, [this] { fail(NodeScoreTexts::requestTimedOut(request_.language)); });
    // The total timer is started once and never restarted, so it bounds the whole exchange,
    // redirects included.
    total_ = new QTimer(this);
    total_->setSingleShot(true);
    connect(total_, &QTimer::timeout, this, [this] { fail(NodeScoreTexts::requestTimedOut(request_.language)); });

    // Taken before the first connection, so a response's seconds include lookup, connection,
    // handshake and every redirect hop.
    startedAt_ = timing_.stopwatch();
    method_ = request_.method;
    idle_->start();
    total_->start(milliseconds(timing_.totalSeconds));
    connectTo(QUrl(request_.url));
}

void NodeScoreExchange::connectTo(const QUrl &url) {
    url_ = url;
    const QString scheme = url.scheme().toLower();
    // Anything but http or https with a host fails before a socket exists. In that case fail() and
    // end() run at once, still inside start().
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return fail(NodeScoreTexts::unsupportedAddress(url.toString(), request_.language));
    // Asked again for every connection: a redirect may lead where another proxy, or none, applies.
    proxy_ = route_.proxyFor ? route_.proxyFor(url) : ProxyChoice::direct();
    if (proxy_.kind == ProxyChoice::Kind::unsupported)
        return fail(NodeScoreTexts::proxyUnsupported(proxy_.given, request_.language));
    certificateErrors_.clear();
    // Each connection gets a fresh parser, so a redirect's answer never mixes with the one before
    // it. The last field tells the parser whether the body is kept.
    answer_.emplace(HttpResponseParser::Limits{headLimitBytes, 1024, request_.maxBytes,
                                               request_.body == NodeScoreRequester::Body::Keep});
    if (socket_) {
        // The old socket's signals are cut before it is aborted, so its close or error cannot
        // reach this exchange and be taken for the new connection's.
        QObject::disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
        socket_->deleteLater();
    }
    // A connection of its own for every exchange, never reused: its set-up belongs to the time.
    socket_ = new QSslSocket(this);
    socket_->setReadBufferSize(readChunkBytes);
    // Never the socket's default, which Qt answers from http_proxy alone.
    socket_->setProxy(NodeScoreRoute::toQt(proxy_));
    if (!route_.extraAuthorities.isEmpty()) {
        QSslConfiguration configuration = socket_->sslConfiguration();
        configuration.addCaCertificates(route_.extraAuthorities);
        socket_->setSslConfiguration(configuration);
    }
    // The errors are only stored here. The handshake failure that follows, in socketFailed(),
    // turns them into a reason.
    connect(socket_, &QSslSocket::sslErrors, this,
            [this](const QList<QSslError> &errors) { certificateErrors_ = errors; });
    connect(socket_, &QSslSocket::readyRead, this, &NodeScoreExchange::readAnswer);
    connect(socket_, &QSslSocket::disconnected, this, &NodeScoreExchange::connectionEnded);
    connect(socket_, &QSslSocket::errorOccurred, this, &NodeScoreExchange::socketFailed);
    // Connecting counts as progress and restarts the idle wait.
    connect(socket_, &QSslSocket::connected, idle_, qOverload<>(&QTimer::start));
    // Over https the request waits for the handshake, over plain http for the TCP connection. When
    // the URL names no port, 443 or 80 is used.
    if (isSecure(url)) {
        connect(socket_, &QSslSocket::encrypted, this, &NodeScoreExchange::sendRequest);
        socket_->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)));
    } else {
        connect(socket_, &QSslSocket::connected, this, &NodeScoreExchange::sendRequest);
        socket_->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    }
}

void NodeScoreExchange::sendRequest() {
    idle_->start();
    QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/')) target.prepend('/');
    QByteArray host = url_.host(QUrl::FullyEncoded).toUtf8();
    // An IPv6 literal is bracketed: "::1" becomes "[::1]".
    if (host.contains(':')) host = '[' + host + ']';
    const int defaultPort = isSecure(url_) ? 443 : 80;
    if (url_.port(defaultPort) != defaultPort) host += ':' + QByteArray::number(url_.port());
    // Only what the exchange needs: no cookies, credentials or cache headers; the body as it is
    // on the wire, so that a download counts what came over the network; one answer, then close.
    QByteArray head = method_ + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                      "\r\nUser-Agent: Mozilla/5.0\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
    // A POST sends the two-byte JSON body "{}", with a Content-Length that matches it.
    if (method_ == "POST")
        head += "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    else
        head += "\r\n";
    socket_->write(head);
}

void NodeScoreExchange::readAnswer() {
    // Signals can still be queued after end() has run, or arrive before any socket exists. Both
    // are ignored.
    if (ended_ || !socket_) return;
    idle_->start();
    // Reading stops as soon as settle() sees the answer complete or failed, so bytes after the
    // answer are never fed. Each read takes at most one chunk.
    while (socket_->bytesAvailable() > 0 && !settle())
        answer_->feed(socket_->read(readChunkBytes));
    // Checked once more for the case where nothing was available, or where the last chunk
    // completed the answer just as the loop ended.
    settle();
}

void NodeScoreExchange::connectionEnded() {
    if (ended_) return;
    // What is still buffered is fed first, since it may complete the answer before the close is
    // judged.
    readAnswer();
    if (ended_) return;
    // The parser decides whether the close completes the answer (a body that runs until close) or
    // cuts it short. settle() reports which.
    answer_->end();
    settle();
}

void NodeScoreExchange::socketFailed(QAbstractSocket::SocketError error) {
    if (ended_) return;
    // The server closing the connection ends an answer that runs until then.
    if (error == QAbstractSocket::RemoteHostClosedError) return connectionEnded();
    readAnswer(); // what arrived before the error may already be the whole answer
    if (ended_) return;
    const AppLanguage language = request_.language;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        // Through an HTTP proxy, the proxy's word that the server refused.
        return fail(NodeScoreTexts::connectionRefused(language));
    case QAbstractSocket::HostNotFoundError:
        return fail(NodeScoreTexts::hostNotFound(url_.host(), language));
    case QAbstractSocket::SocketTimeoutError:
        return fail(NodeScoreTexts::requestTimedOut(language));
    case QAbstractSocket::NetworkError:
        return fail(NodeScoreTexts::networkUnreachable(language));
    case QAbstractSocket::ProxyConnectionRefusedError:
        return fail(NodeScoreTexts::proxyRefused(proxy_.host, proxy_.port, language));
    case QAbstractSocket::ProxyConnectionClosedError:
        return fail(NodeScoreTexts::proxyClosed(language));
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return fail(NodeScoreTexts::proxyTimedOut(language));
    case QAbstractSocket::ProxyNotFoundError:
        return fail(NodeScoreTexts::proxyNotFound(proxy_.host, language));
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return fail(NodeScoreTexts::proxyAuthenticationRequired(language));
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::SocketAccessError:
        // Without a proxy these errors fall through to the general network text.
        if (viaProxy(proxy_)) return fail(NodeScoreTexts::proxyFailed(socket_->errorString(), language));
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        // A handshake failure is explained by the stored certificate errors when one of them has a
        // known meaning. Otherwise the socket's own error text is used.
        if (const auto reason = certificateFailure(certificateErrors_, url_.host(), language))
            return fail(NodeScoreTexts::secureConnectionFailed(*reason, language));
        return fail(NodeScoreTexts::secureConnectionFailed(
            NodeScoreTexts::handshakeFailed(socket_->errorString(), language), language));
    default:
        break;
    }
    // Every error not handled above ends with the socket's error text.
    fail(NodeScoreTexts::networkFailure(socket_->errorString(), language));
}

bool NodeScoreExchange::settle() {
    // true tells the caller to stop feeding bytes. An exchange that has already ended counts as
    // settled.
    if (ended_) return true;
    const AppLanguage language = request_.language;
    switch (answer_->state()) {
    case State::head:
    case State::body:
        return false;
    case State::done:
        answered();
        return true;
    case State::failed:
        break;
    }
    switch (answer_->failure()) {
    case HttpResponseParser::Failure::headTooLong:
        fail(NodeScoreTexts::headerTooLong(headLimitBytes, language));
        break;
    case HttpResponseParser::Failure::bodyTooLong:
        fail(NodeScoreTexts::answerTooLong(request_.maxBytes, language));
        break;
    case HttpResponseParser::Failure::truncated:
        // Status 0 with no body bytes means the connection closed before any answer head arrived,
        // which is reported as a closed connection. Otherwise the answer was cut, reported with
        // the bytes received against the length announced.
        if (answer_->status() == 0 && answer_->bodyBytes() == 0)
            fail(NodeScoreTexts::connectionClosed(language));
        else
            fail(NodeScoreTexts::answerCut(answer_->bodyBytes(), answer_->announcedLength(), language));
        break;
    case HttpResponseParser::Failure::malformed:
    // A failed state with no named failure is reported like a malformed answer.
    case HttpResponseParser::Failure::none:
        fail(NodeScoreTexts::notHttp(language));
        break;
    }
    return true;
}

void NodeScoreExchange::answered() {
    const int status = answer_->status();
    const QByteArray location = answer_->header("location");
    // A redirect is followed only when it has a Location header and fewer than five hops have been
    // taken. Past that limit, without Location, or on a step down to http, the redirect answer
    // itself becomes the response.
    if (isRedirect(status) && !location.isEmpty() && redirects_ < redirectLimit) {
        const QUrl next = url_.resolved(QUrl::fromEncoded(location));
        // Never from a secure address to a plain one; such an answer is the step's to judge.
        if (!(isSecure(url_) && !isSecure(next))) {
            ++redirects_;
            // 303 always turns the method into GET, and 301 or 302 turn a POST into GET. 307 and
            // 308 keep the method, along with the body sendRequest() writes for it.
            if (status == 303 || ((status == 301 || status == 302) && method_ == "POST")) method_ = "GET";
            return connectTo(next);
        }
    }
    Response response;
    response.status = status;
    response.body = answer_->body();
    response.bodyBytes = answer_->bodyBytes();
    // Measured from start(), across every hop.
    response.seconds = timing_.stopwatch() - startedAt_;
    end(response);
}

void NodeScoreExchange::abort() {
    // The callback is dropped first, so end() reports to no one.
    done_ = nullptr;
    end(Failure{u"cancelled"_s, true});
}

void NodeScoreExchange::fail(const QString &reason) { end(Failure{reason, false}); }

void NodeScoreExchange::end(NodeScoreRequester::Outcome outcome) {
    // Only the first call counts, since a timer, an error and the answer may all try to end the
    // exchange.
    if (ended_) return;
    ended_ = true;
    if (idle_) idle_->stop();
    if (total_) total_->stop();
    if (socket_) {
        // Closed at once: nothing of this connection is read or sent any more.
        QObject::disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
    }
    // deleteLater() frees the object only once control returns to the event loop, so the callback
    // below still runs on a live exchange.
    deleteLater();
    // std::exchange empties done_ before the call, so the callback runs at most once, even if it
    // calls back into this exchange.
    if (Done done = std::exchange(done_, nullptr)) done(std::move(outcome));
}
