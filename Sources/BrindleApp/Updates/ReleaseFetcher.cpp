#include "BrindleApp/Updates/ReleaseFetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

struct ReleaseFetcher::Transfer {
    QByteArray body;
    qint64 received = 0;
    bool refused = false;
};

ReleaseFetcher::ReleaseFetcher(QObject *parent) : QObject(parent), session_(new QNetworkAccessManager(this)) {
    session_->setCookieJar(nullptr);
}

ReleaseFetcher::~ReleaseFetcher() {
    // Quietly: the owner is going away, so no completion runs from here.
    for (QNetworkReply *reply : session_->findChildren<QNetworkReply *>()) {
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

void ReleaseFetcher::fetch(const ReleaseRequest &request, qint64 largestBody,
                           std::function<void(std::optional<QByteArray>)> completion) {
    start(request, largestBody, nullptr, [completion = std::move(completion)](bool ok, QByteArray body) {
        completion(ok ? std::optional<QByteArray>(std::move(body)) : std::nullopt);
    });
}

void ReleaseFetcher::fetchToFile(const ReleaseRequest &request, qint64 largestBody, QFile *file,
                                 std::function<void(bool)> completion) {
    start(request, largestBody, file, [completion = std::move(completion)](bool ok, QByteArray) { completion(ok); });
}

void ReleaseFetcher::cancelAll() {
    cancelled_ = true;
    for (QNetworkReply *reply : session_->findChildren<QNetworkReply *>())
        reply->abort();
}

void ReleaseFetcher::start(const ReleaseRequest &request, qint64 largestBody, QFile *file,
                           std::function<void(bool, QByteArray)> done) {
    if (cancelled_) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(false, {}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(request.timeoutSeconds * 1000);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // GitHub answers downloads with a redirect to its storage host; a redirect never leaves TLS.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply *reply = session_->get(networkRequest);
    auto transfer = std::make_shared<Transfer>();
    connect(reply, &QNetworkReply::readyRead, this, [reply, transfer, file, largestBody] {
        if (transfer->refused) return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            reply->readAll();
            return;
        }
        const QByteArray piece = reply->readAll();
        transfer->received += piece.size();
        if (transfer->received > largestBody || (file && file->write(piece) != piece.size())) {
            transfer->refused = true;
            reply->abort();
            return;
        }
        if (!file) transfer->body += piece;
    });
    connect(reply, &QNetworkReply::finished, this, [reply, transfer, file, largestBody, done = std::move(done)] {
        reply->deleteLater();
        if (!transfer->refused && reply->bytesAvailable() > 0 &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
            const QByteArray piece = reply->readAll();
            transfer->received += piece.size();
            if (transfer->received > largestBody || (file && file->write(piece) != piece.size()))
                transfer->refused = true;
            else if (!file)
                transfer->body += piece;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool ok =
            !transfer->refused && reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() == 200;
        done(ok, ok ? std::move(transfer->body) : QByteArray());
    });
}
