/*
 * Sends at most one throttled GET for the reset-calendar feed per check and turns the answer into
 * a CheckResult. check first decides whether it can answer at once: refused after invalidate,
 * refused while the throttle holds, the cached feed while it is still fresh, or refused for a bad
 * address. Otherwise it books the request time and builds a Transfer held in transfers_, then
 * wires the reply's signals: readyRead feeds readBody, which streams a 200 body into a
 * BoundedBodyReader, and finished goes through finishTransfer to outcome and then complete. An
 * idle timer, restarted on every header or progress signal, and a fixed resource timer abort a
 * stalled or slow transfer. retryAfter_ and lastRequestAt_ are shared by all checks; check sets
 * them, and outcome sets or clears retryAfter_.
 */
#include "BrindleApp/ResetCalendar/CodexResetMonitorController.h"

#include "BrindleApp/ResetCalendar/BoundedBodyReader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <algorithm>
#include <cmath>

// One request in flight. It is owned by transfers_ until complete moves it out. The signal lambdas
// and timer callbacks hold raw pointers to it, so it must outlive every one of them that can still
// run.
struct CodexResetMonitorController::Transfer {
    QPointer<QNetworkReply> reply;
    std::optional<CodexResetCache> cache;
    Completion completion;
    std::unique_ptr<Timer> idleTimer;
    std::unique_ptr<Timer> resourceTimer;
    std::unique_ptr<BoundedBodyReader> body; // made once a 200 answer's header is in
    bool abandoned = false;                  // timed out, or its body was refused
    // Set first thing in complete, so a second finished signal or a late readyRead does nothing.
    bool completed = false;
};

namespace {
using CheckResult = CodexResetMonitorSource::CheckResult;

// Every failure carries the same detail-free value.
CheckResult failure() { return CheckResult::failure(CodexResetMonitorFailure::failed); }

// The service's pause in seconds: the whole field as a finite number, else none.
std::optional<double> servicePause(const QByteArray &field) {
    // A field with space at either end is refused, so only a field that is a number from end to
    // end counts: "120" gives 120, " 120" gives none.
    if (field.isEmpty() || std::isspace(static_cast<unsigned char>(field.front())) ||
        std::isspace(static_cast<unsigned char>(field.back())))
        return std::nullopt;
    bool ok = false;
    const double seconds = field.toDouble(&ok);
    // A non-finite value gives no usable pause, so it counts as none.
    if (!ok || !std::isfinite(seconds)) return std::nullopt;
    return seconds;
}

// Errors that only restate the HTTP status (4xx, 5xx); every other error means the transfer
// itself failed.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    // Uses Qt's enum layout, where the content errors and the server errors each form one
    // contiguous range. Such an error still carries a status for outcome to read.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// The reply's entity tag as Latin-1 text, or none when the header is missing.
std::optional<QString> entityTag(const QNetworkReply &reply) {
    if (!reply.hasRawHeader("ETag")) return std::nullopt;
    const QByteArray value = reply.rawHeader("ETag");
    if (value.isEmpty()) return std::nullopt; // nothing that could be sent back
    return QString::fromLatin1(value);
}
} // namespace

// The network manager is a child of the controller, so Qt deletes it after the destructor body has
// run.
CodexResetMonitorController::CodexResetMonitorController(Scheduler &scheduler, ResetCalendarSettings settings,
                                                         QObject *parent)
    : QObject(parent), scheduler_(scheduler), settings_(std::move(settings)),
      session_(new QNetworkAccessManager(this)) {
    // No disk cache is set, and each request keeps cookies and cached data out (see check).
}

// Each reply is disconnected before abort, so the finished signal that abort emits never reaches
// finishTransfer. The Transfer objects are then freed along with transfers_.
CodexResetMonitorController::~CodexResetMonitorController() {
    // Quietly: callers are being torn down too, so no completion runs from here.
    for (const auto &transfer : transfers_) {
        if (!transfer->reply) continue;
        QObject::disconnect(transfer->reply, nullptr, this, nullptr);
        transfer->reply->abort();
    }
}

// A cache counts only when it was fetched from the address now configured. A cache without a
// sourceURL never matches, so neither its freshness nor its entity tag is used.
bool CodexResetMonitorController::matchesFeedAddress(const CodexResetCache &cache) const {
    return cache.sourceURL && *cache.sourceURL == settings_.apiURL();
}

void CodexResetMonitorController::check(const std::optional<CodexResetCache> &cache, Completion completion) {
    if (invalidated_) return completion(failure());

    const Date now = scheduler_.now();
    // retryAfter_ is set by every request sent and by a 429/503 pause, and cleared by a good
    // answer. While it lies ahead of now, every check fails without sending.
    if (retryAfter_ && *retryAfter_ > now) return completion(failure());

    if (cache && matchesFeedAddress(*cache)) {
        // Freshness counts from the last request this controller sent, else from the cache's
        // receipt. With a pollInterval of 600 s, a request sent 300 s ago still returns the cache,
        // while one sent 600 s ago leads to a new request.
        const Date since = lastRequestAt_.value_or(cache->receivedAt);
        // A receipt time from the future proves nothing about freshness.
        if (cache->receivedAt <= now && now.secondsSince(since) < CodexResetFeed::pollInterval)
            return completion(CheckResult::success(*cache));
    }

    const QUrl url = settings_.apiURL();
    if (!url.isValid()) return completion(failure());

    // Booked before sending, so a second check while this one runs is refused by the throttle.
    const Date start = scheduler_.now();
    lastRequestAt_ = start;
    // This stays unless outcome replaces it with a service pause or clears it on a good answer, so
    // after a failed request the next one waits a full pollInterval.
    retryAfter_ = start.addingSeconds(CodexResetFeed::pollInterval);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // Only gzip is offered, the one compressed encoding BoundedBodyReader can undo.
    request.setRawHeader("Accept-Encoding", "gzip");
    request.setRawHeader("User-Agent", "Brindle");
    // The tag is sent back only for a cache from this same address; outcome applies the same test
    // before trusting a 304.
    if (cache && matchesFeedAddress(*cache) && cache->etag && !cache->etag->isEmpty())
        request.setRawHeader("If-None-Match", cache->etag->toLatin1());
    // Qt's caching, cookie and credential reuse are switched off for this request, so each answer
    // comes from the network and leaves nothing stored.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    // The Transfer is in transfers_ before get is called, so the pointer the lambdas capture
    // already names an owned object.
    auto owned = std::make_unique<Transfer>();
    Transfer *transfer = owned.get();
    transfer->cache = cache;
    transfer->completion = std::move(completion);
    transfers_.push_back(std::move(owned));

    QNetworkReply *reply = session_->get(request);
    transfer->reply = reply;
    // giveUp marks the transfer before aborting, so outcome fails it whatever state the reply had
    // reached.
    auto giveUp = [transfer] {
        transfer->abandoned = true;
        if (transfer->reply) transfer->reply->abort();
    };
    // The idle timer fires only after idleTimeoutSeconds with no header or progress signal. The
    // resource timer fires once, resourceTimeoutSeconds after sending, however active the transfer
    // is.
    transfer->idleTimer = scheduler_.makeTimer(giveUp);
    transfer->idleTimer->start(idleTimeoutSeconds);
    transfer->resourceTimer = scheduler_.singleShot(resourceTimeoutSeconds, giveUp);
    auto stillAlive = [transfer] {
        // A late signal after complete must not restart the stopped idle timer.
        if (!transfer->completed) transfer->idleTimer->start(idleTimeoutSeconds);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, stillAlive);
    connect(reply, &QNetworkReply::downloadProgress, this, stillAlive);
    // readyRead can arrive many times; each call drains whatever is buffered.
    connect(reply, &QNetworkReply::readyRead, this, [this, transfer] { readBody(*transfer); });
    connect(reply, &QNetworkReply::finished, this, [this, transfer] { finishTransfer(transfer); });
}

// Runs on each readyRead and once more from finishTransfer. It creates the reader on the first
// data of a 200 answer and appends every chunk after that.
void CodexResetMonitorController::readBody(Transfer &transfer) {
    QNetworkReply *reply = transfer.reply;
    if (!reply || transfer.abandoned || transfer.completed) return;
    if (!transfer.body) {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            reply->readAll(); // only a 200 answer's body is used
            return;
        }
        const auto encoding = BoundedBodyReader::encodingFromHeader(reply->rawHeader("Content-Encoding"));
        // A body in an encoding the reader cannot undo cannot be decoded or bounded, so the
        // transfer is given up.
        if (!encoding) {
            transfer.abandoned = true;
            reply->abort(); // finishes the transfer; touch nothing after this
            return;
        }
        transfer.body = std::make_unique<BoundedBodyReader>(*encoding, maximumBodyBytes);
    }
    // append returns false once the decoded total passes maximumBodyBytes or the gzip data is bad.
    // Aborting at once stops the download instead of fetching the rest.
    if (!transfer.body->append(reply->readAll())) {
        transfer.abandoned = true;
        reply->abort();
    }
}

// Data still buffered when finished fires is read first, since readyRead may not have delivered
// it. completed is checked again in case the abort from readBody has already led to complete.
void CodexResetMonitorController::finishTransfer(Transfer *transfer) {
    if (transfer->completed) return;
    if (transfer->reply && transfer->reply->bytesAvailable() > 0) readBody(*transfer);
    if (transfer->completed) return;
    complete(transfer, outcome(*transfer));
}

// Maps the ended reply to a result, in this order: an abandoned transfer or a transport error
// fails; 429 or 503 sets a service pause; a 304 for a matching tagged cache renews it; a decodable
// 200 body becomes a new cache. Anything else fails. Only the two successes clear retryAfter_.
CodexResetMonitorSource::CheckResult CodexResetMonitorController::outcome(Transfer &transfer) {
    QNetworkReply *reply = transfer.reply;
    if (!reply || transfer.abandoned) return failure();
    // HTTP status errors pass here, so the status itself decides below.
    if (reply->error() != QNetworkReply::NoError && !isHttpStatusError(reply->error())) return failure();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) return failure(); // not an HTTP answer
    const int status = statusAttribute.toInt();

    if (status == 429 || status == 503) {
        // A missing or non-numeric Retry-After, such as a date, falls back to pollInterval.
        const double asked = servicePause(reply->rawHeader("Retry-After")).value_or(CodexResetFeed::pollInterval);
        // The pause is clamped between pollInterval and longestServicePauseSeconds. With a
        // pollInterval of 600 s, an asked 30 s gives 600 s, 7200 s stays 7200 s, and 200000 s
        // gives 86400 s.
        const double pause = std::max(std::min(asked, longestServicePauseSeconds), CodexResetFeed::pollInterval);
        retryAfter_ = scheduler_.now().addingSeconds(pause);
        return failure();
    }

    const auto &cache = transfer.cache;
    // These are the same conditions under which check sent the tag, so a 304 renews only the cache
    // it was asked about.
    if (status == 304 && cache && cache->etag && !cache->etag->isEmpty() && matchesFeedAddress(*cache)) {
        CodexResetCache renewed = *cache;
        // Only the receipt time moves, so freshness restarts from now while the feed, tag and
        // other fields are kept.
        renewed.receivedAt = scheduler_.now();
        retryAfter_.reset();
        return CheckResult::success(std::move(renewed));
    }

    // A reader exists only if readBody saw data for this 200 answer, so a 200 with no body fails.
    if (status == 200 && transfer.body) {
        const auto body = transfer.body->finish();
        // An empty body, or a gzip stream that was cut short, fails too.
        if (!body || body->isEmpty() || body->size() > maximumBodyBytes) return failure();
        auto feed = CodexResetFeed::decode(*body, settings_);
        if (!feed) return failure();
        retryAfter_.reset();
        // The previous cache goes to make along with the new entity tag, which may be none.
        return CheckResult::success(
            CodexResetCache::make(feed.value(), entityTag(*reply), scheduler_.now(), cache, settings_));
    }
    return failure();
}

// Runs once per transfer. It moves the Transfer out of transfers_ into a shared_ptr, stops both
// timers and detaches the reply before calling the completion, so no further signal or timer can
// reach it.
void CodexResetMonitorController::complete(Transfer *transfer, CheckResult result) {
    transfer->completed = true;
    const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                 [transfer](const auto &candidate) { return candidate.get() == transfer; });
    std::shared_ptr<Transfer> finished(std::move(*it));
    transfers_.erase(it);
    finished->idleTimer->stop();
    finished->resourceTimer->stop();
    if (finished->reply) {
        QObject::disconnect(finished->reply, nullptr, this, nullptr);
        // deleteLater, since this may be running inside the reply's own finished signal.
        finished->reply->deleteLater();
    }
    Completion completion = std::move(finished->completion);
    // This may run inside one of the transfer's own timer callbacks: free it later.
    QMetaObject::invokeMethod(
        this, [finished] {}, Qt::QueuedConnection);
    // The completion runs last, after all bookkeeping, so it may call check again and start a new
    // transfer.
    completion(std::move(result));
}

// Replies are copied out first because each abort can emit finished, and the resulting complete
// erases from transfers_ during the loop. The QPointers skip any reply that is already gone.
void CodexResetMonitorController::invalidate() {
    invalidated_ = true;
    std::vector<QPointer<QNetworkReply>> replies;
    for (const auto &transfer : transfers_)
        replies.push_back(transfer->reply);
    for (const auto &reply : replies)
        if (reply) reply->abort(); // each ends in failure through its finished signal
}
