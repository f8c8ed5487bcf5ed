/*
 * Runs each GET as a QNetworkReply whose readyRead and finished handlers share one Transfer:
 * readyRead feeds bytes of a 200 answer through a size check into memory or the file, a
 * single-shot timer enforces the overall deadline, and finished turns reply and Transfer into one
 * Fetched through outcome(). cancelled_ is set by cancelAll and turns live transfers and later
 * fetches into cancelled failures.
 */
#include "BrindleApp/Updates/ReleaseFetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

struct ReleaseFetcher::Transfer {
    QByteArray body;
    // Counts every byte taken, in file mode too, so the bound applies to what was sent and not to
    // what was kept.
    qint64 received = 0;
    std::optional<FetchFailure::Kind> refused; // tooLarge or notSaved, once the transfer was ended for it
    bool overran = false;                      // ended at the request's deadline
};

ReleaseFetcher::ReleaseFetcher(QObject *parent) : QObject(parent), session_(new QNetworkAccessManager(this)) {
    session_->setCookieJar(nullptr);
}

ReleaseFetcher::~ReleaseFetcher() {
    // Quietly: the owner is going away, so no completion runs from here.
    for (QNetworkReply *reply : session_->findChildren<QNetworkReply *>()) {
        // Disconnecting first matters: abort() emits finished, which would otherwise run a
        // completion during destruction.
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

void ReleaseFetcher::fetch(const ReleaseRequest &request, qint64 largestBody, std::function<void(Fetched)> completion) {
    start(request, largestBody, nullptr, std::move(completion));
}

void ReleaseFetcher::fetchToFile(const ReleaseRequest &request, qint64 largestBody, QFile *file,
                                 std::function<void(bool)> completion) {
    start(request, largestBody, file,
          [completion = std::move(completion)](const Fetched &fetched) { completion(fetched.isSuccess()); });
}

void ReleaseFetcher::cancelAll() {
    cancelled_ = true;
    // Each aborted reply still finishes through its handler, which reads cancelled_ and reports
    // cancelled.
    for (QNetworkReply *reply : session_->findChildren<QNetworkReply *>())
        reply->abort();
}

void ReleaseFetcher::start(const ReleaseRequest &request, qint64 largestBody, QFile *file,
                           std::function<void(Fetched)> done) {
    if (cancelled_) {
        // Queued so the completion runs after fetch() has returned, as it would for a real
        // transfer.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(Fetched::failure({FetchFailure::Kind::cancelled})); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Qt's transfer timeout ends a reply that goes that long without data; the overall deadline is
    // the timer below.
    networkRequest.setTransferTimeout(request.timeoutSeconds * 1000);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // GitHub answers downloads with a redirect to its storage host; a redirect never leaves TLS.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply *reply = session_->get(networkRequest);
    // Shared by the handlers below, each of which keeps it alive.
    auto transfer = std::make_shared<Transfer>();
    // Takes what has arrived; false once the body has gone past its bound or could not be saved.
    const auto take = [reply, transfer, file, largestBody] {
        const QByteArray piece = reply->readAll();
        transfer->received += piece.size();
        // Example: with a bound of 1048576 and 1048000 bytes already in, a 1000-byte piece makes
        // 1049000, so tooLarge is set and the piece is neither kept nor written.
        if (transfer->received > largestBody) {
            transfer->refused = FetchFailure::Kind::tooLarge;
        } else if (file && file->write(piece) != piece.size()) {
            transfer->refused = FetchFailure::Kind::notSaved;
        } else {
            if (!file) transfer->body += piece;
            return true;
        }
        return false;
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, transfer, take] {
        if (transfer->refused) return;
        // A non-200 body is drained and dropped, so an error page neither counts toward the bound
        // nor reaches the file; outcome() reports the status.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            reply->readAll();
            return;
        }
        // The abort leads to finished, where the refusal set by take() wins over the cancel error.
        if (!take()) reply->abort();
    });
    if (request.deadlineSeconds > 0) {
        // Parented to the reply, so the timer is destroyed along with it.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
            transfer->overran = true;
            reply->abort();
        });
        deadline->start(request.deadlineSeconds * 1000);
    }
    // Copied because the handler outlives the `request` reference.
    const int timeoutSeconds = request.timeoutSeconds;
    const int deadlineSeconds = request.deadlineSeconds;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, transfer, take, largestBody, timeoutSeconds, deadlineSeconds, done = std::move(done)] {
                reply->deleteLater();
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                // Bytes still buffered when finished arrives are taken here; take()'s result is
                // not needed because outcome() reads the refusal.
                if (!transfer->refused && !transfer->overran && reply->bytesAvailable() > 0 && status.toInt() == 200)
                    take();
                // The seconds reported are the deadline's when the timer fired, otherwise the
                // transfer timeout's.
                done(outcome(*reply, *transfer, largestBody, transfer->overran ? deadlineSeconds : timeoutSeconds));
            });
}

ReleaseFetcher::Fetched ReleaseFetcher::outcome(QNetworkReply &reply, Transfer &transfer, qint64 largestBody,
                                                int allowedSeconds) const {
    using Kind = FetchFailure::Kind;
    // Checked first: aborts for size, saving or the deadline surface as a cancel error, which the
    // switch below would misread.
    if (transfer.refused == Kind::tooLarge) return Fetched::failure({Kind::tooLarge, 0, largestBody});
    if (transfer.refused) return Fetched::failure({*transfer.refused});
    if (transfer.overran) return Fetched::failure({Kind::timedOut, 0, 0, allowedSeconds});
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status says more than the error the network stack made of it ("Internal Server Error").
    if (status.isValid() && status.toInt() != 200) return Fetched::failure({Kind::httpStatus, status.toInt()});
    switch (reply.error()) {
    case QNetworkReply::NoError:
        // No error but no HTTP status counts as a network failure rather than an empty success.
        if (!status.isValid()) return Fetched::failure({Kind::network, 0, 0, 0, reply.errorString()});
        return Fetched::success(std::move(transfer.body));
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Only a cancel of ours ends a transfer without its time having run out.
        if (cancelled_) return Fetched::failure({Kind::cancelled});
        return Fetched::failure({Kind::timedOut, 0, 0, allowedSeconds});
    default:
        return Fetched::failure({Kind::network, 0, 0, 0, reply.errorString()});
    }
}
