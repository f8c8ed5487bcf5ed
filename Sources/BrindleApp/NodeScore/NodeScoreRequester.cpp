#include "BrindleApp/NodeScore/NodeScoreRequester.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// Errors that only restate an HTTP status; the answer itself arrived.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::ProtocolInvalidOperationError && error <= QNetworkReply::ProtocolFailure) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

const QString cancelledText = u"cancelled"_s;
} // namespace

NodeScoreRequester::NodeScoreRequester(Scheduler &scheduler, QObject *parent) : QObject(parent), scheduler_(scheduler) {
    // The timers live as long as the requester: a time-out may end an exchange whose completion
    // sends the next one, so they must never be replaced from inside their own callback.
    auto giveUp = [this] {
        timedOut_ = true;
        if (reply_) reply_->abort();
    };
    idleTimer_ = scheduler_.makeTimer(giveUp);
    resourceTimer_ = scheduler_.makeTimer(giveUp);
}

NodeScoreRequester::~NodeScoreRequester() {
    if (reply_) {
        QObject::disconnect(reply_, nullptr, this, nullptr);
        reply_->abort();
    }
}

void NodeScoreRequester::send(const QString &url, const QByteArray &method, qsizetype keepBytes,
                              Completion completion) {
    if (cancelled_) return completion(Failure{cancelledText, true});
    completion_ = std::move(completion);
    response_ = Response{};
    timedOut_ = false;

    // A session of its own for every exchange: a manager keeps its connections alive between
    // requests to one host, and a reused connection would leave its set-up out of the time.
    // No disk cache and no cookie jar is ever set on it; each request also opts out.
    session_ = new QNetworkAccessManager(this);

    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    startedAt_ = scheduler_.now();
    QNetworkReply *reply = nullptr;
    if (method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        reply = session_->post(request, QByteArray("{}"));
    } else {
        reply = session_->sendCustomRequest(request, method);
    }
    reply_ = reply;

    keepBytes_ = keepBytes;
    idleTimer_->start(idleTimeoutSeconds);
    resourceTimer_->start(resourceTimeoutSeconds);

    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { idleTimer_->start(idleTimeoutSeconds); });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        idleTimer_->start(idleTimeoutSeconds);
        readBody();
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply *finished = reply_;
        if (!finished) return;
        readBody();
        const QNetworkReply::NetworkError error = finished->error();
        const QVariant status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (cancelled_) return finish(Failure{cancelledText, true});
        if (timedOut_) return finish(Failure{u"The request timed out."_s, false});
        if (error != QNetworkReply::NoError && !(isHttpStatusError(error) && status.isValid()))
            return finish(Failure{finished->errorString(), false});
        response_.status = status.isValid() ? status.toInt() : 0;
        response_.seconds = scheduler_.now().secondsSince(startedAt_);
        finish(response_);
    });
}

void NodeScoreRequester::readBody() {
    if (!reply_) return;
    const QByteArray chunk = reply_->readAll();
    response_.bodyBytes += chunk.size();
    const qsizetype room = keepBytes_ - response_.body.size();
    if (room > 0) response_.body.append(chunk.left(room));
}

void NodeScoreRequester::cancel() {
    cancelled_ = true;
    if (reply_) reply_->abort(); // finishes the exchange as cancelled through its finished signal
}

void NodeScoreRequester::finish(Outcome outcome) {
    idleTimer_->stop();
    resourceTimer_->stop();
    if (reply_) {
        QObject::disconnect(reply_, nullptr, this, nullptr);
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (session_) session_->deleteLater(); // ends its connection
    session_ = nullptr;
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(std::move(outcome));
}
