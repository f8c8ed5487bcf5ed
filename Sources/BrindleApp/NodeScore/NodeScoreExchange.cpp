#include "BrindleApp/NodeScore/NodeScoreExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;
using Response = NodeScoreRequester::Response;
using Failure = NodeScoreRequester::Failure;

namespace {
// What the reply holds for this thread to read: the connection waits while it is full, so a
// sender faster than the reading never grows the process.
constexpr qint64 readChunkBytes = 64 * 1024;

// Errors that only restate an HTTP status; the answer itself arrived.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError || // 400 and 418; ProtocolFailure is a broken stream
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }
} // namespace

NodeScoreExchange::NodeScoreExchange(Request request, NodeScoreRequester::Timing timing, Done done, QObject *parent)
    : QObject(parent), request_(std::move(request)), timing_(std::move(timing)), done_(std::move(done)) {}

void NodeScoreExchange::start() {
    // A session of its own for every exchange: a manager keeps its connections alive between
    // requests to one host, and a reused connection would leave its set-up out of the time.
    // No disk cache and no cookie jar is ever set on it; each request also opts out.
    session_ = new QNetworkAccessManager(this);

    QNetworkRequest request{QUrl(request_.url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(milliseconds(timing_.idleSeconds));
    connect(idle_, &QTimer::timeout, this, [this] { giveUp(Ending::TimedOut); });
    total_ = new QTimer(this);
    total_->setSingleShot(true);
    connect(total_, &QTimer::timeout, this, [this] { giveUp(Ending::TimedOut); });

    startedAt_ = timing_.stopwatch();
    if (request_.method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        reply_ = session_->post(request, QByteArray("{}"));
    } else {
        reply_ = session_->sendCustomRequest(request, request_.method);
    }
    reply_->setReadBufferSize(readChunkBytes);
    idle_->start();
    total_->start(milliseconds(timing_.totalSeconds));

    connect(reply_, &QNetworkReply::metaDataChanged, idle_, qOverload<>(&QTimer::start));
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        idle_->start();
        readBody();
    });
    connect(reply_, &QNetworkReply::finished, this, &NodeScoreExchange::finished);
}

void NodeScoreExchange::abort() {
    done_ = nullptr;
    if (reply_) reply_->abort(); // finishes the exchange through its finished signal
}

void NodeScoreExchange::readBody() {
    // An aborted or finished reply is closed: there is nothing more to read, and reading would
    // only complain.
    while (reply_ && reply_->isOpen() && reply_->bytesAvailable() > 0 && ending_ == Ending::None) {
        const QByteArray chunk = reply_->read(readChunkBytes);
        response_.bodyBytes += chunk.size();
        if (response_.bodyBytes > request_.maxBytes) return giveUp(Ending::TooLong);
        if (request_.body == NodeScoreRequester::Body::Keep) response_.body.append(chunk);
    }
}

void NodeScoreExchange::giveUp(Ending ending) {
    if (ending_ != Ending::None) return;
    ending_ = ending;
    if (reply_) reply_->abort();
}

void NodeScoreExchange::finished() {
    QNetworkReply *reply = reply_;
    if (!reply) return;
    readBody();
    if (!done_) return end(Failure{u"cancelled"_s, true});
    if (ending_ == Ending::TimedOut) return end(Failure{u"The request timed out."_s, false});
    if (ending_ == Ending::TooLong)
        return end(Failure{u"The answer was longer than %1 bytes."_s.arg(request_.maxBytes), false});
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error != QNetworkReply::NoError && !(isHttpStatusError(error) && status.isValid()))
        return end(Failure{reply->errorString(), false});
    // A body cut short of the length it announced is a broken answer, however the stream ended. A
    // compressed body is counted as unpacked, so its announced length says nothing here.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool plain = encoding.isEmpty() || encoding == "identity";
    if (plain && announced.isValid() && response_.bodyBytes < announced.toLongLong())
        return end(Failure{
            u"The connection ended after %1 of %2 bytes."_s.arg(response_.bodyBytes).arg(announced.toLongLong()),
            false});
    response_.status = status.isValid() ? status.toInt() : 0;
    response_.seconds = timing_.stopwatch() - startedAt_;
    end(response_);
}

void NodeScoreExchange::end(NodeScoreRequester::Outcome outcome) {
    idle_->stop();
    total_->stop();
    if (reply_) QObject::disconnect(reply_, nullptr, this, nullptr);
    reply_ = nullptr;
    // The session goes with the exchange, and with it the connection.
    deleteLater();
    if (Done done = std::exchange(done_, nullptr)) done(std::move(outcome));
}
