/*
 * Runs one node-score measurement as a chain of asynchronous steps, each started from the
 * completion of the one before. The chain is a trace for the exit address, three attempts at each
 * API, two downloads, the video probe, two reputation lookups and a second trace, then finish().
 * Each step writes metrics, evidence, status and progress into the model's current record.
 * cancel() sets cancelled_ and stops what is in flight. A step whose request failed while
 * cancelled_ is set calls stopNow(), and answered_ decides in finish() whether the run is kept or
 * discarded.
 */
#include "BrindleApp/NodeScore/NodeScoreMeasurementRun.h"

#include "BrindleApp/NodeScore/NodeExitAddress.h"
#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>

using namespace Qt::StringLiterals;
using Response = NodeScoreRequester::Response;
using Failure = NodeScoreRequester::Failure;
using Outcome = NodeScoreRequester::Outcome;
using Body = NodeScoreRequester::Body;

namespace {

// The body as text, or the empty text when it is not valid UTF-8.
QString utf8OrEmpty(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder reports bad input through hasError() instead of stopping, so the whole text is
    // dropped: a single invalid byte leaves it empty.
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

std::optional<QJsonDocument> parseJson(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Invalid JSON gives nullopt. A valid document that is not an object is still returned, so
    // callers check isObject() themselves.
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return document;
}

std::optional<bool> flag(const QJsonObject &object, QStringView key) {
    const QJsonValue value = object.value(key);
    // A missing key, or a value of another type such as the string "true", gives nullopt, so
    // absent and false stay distinct.
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

QString codeList(const QList<int> &codes) {
    QStringList parts;
    for (int code : codes)
        parts.append(QString::number(code));
    return u"["_s + parts.join(u", "_s) + u"]"_s;
}

} // namespace

NodeScoreMeasurementRun::NodeScoreMeasurementRun(NodeScoreModel &model, NodeScoreEndpoints endpoints,
                                                 ProbeFactory probeFactory, QThread &network, AppLanguage language,
                                                 NodeScoreRoute route, NodeScoreRequester::Timing timing)
    : model_(model), endpoints_(std::move(endpoints)), probeFactory_(std::move(probeFactory)), language_(language),
      requester_(network, language, std::move(route), std::move(timing), this) {
    // A GET to the models path counts as a success on 200 or 401, and a POST to the messages path
    // on 400 or 401. The first field is the metric slot each result goes to.
    targets_ = {
        ApiTarget{0, endpoints_.openAIURL(), "GET", {200, 401}},
        ApiTarget{1, endpoints_.anthropicURL(), "POST", {400, 401}},
    };
    // Queued, so the first request goes out only after the constructor has returned and the event
    // loop runs again.
    QMetaObject::invokeMethod(
        this, [this] { traceFirst(); }, Qt::QueuedConnection);
}

void NodeScoreMeasurementRun::cancel() {
    if (cancelled_ || ended_) return;
    cancelled_ = true;
    // Whatever is in flight ends at once and its step runs the stop.
    requester_.cancel();
    if (probe_) probe_->cancel();
}

void NodeScoreMeasurementRun::send(const QString &url, const QByteArray &method, qint64 maxBytes,
                                   NodeScoreRequester::Body body, NodeScoreRequester::Completion completion) {
    requester_.send(url, method, maxBytes, body, [this, completion = std::move(completion)](Outcome outcome) {
        // Any answer counts, whatever its status. Only a run in which every request failed, and
        // the video gave no score, stays without one.
        if (std::holds_alternative<Response>(outcome)) answered_ = true;
        completion(std::move(outcome));
    });
}

void NodeScoreMeasurementRun::appendEvidence(const QString &line) {
    model_.updateCurrent([&line](NodeScore &record) { record.evidence += line + u'\n'; });
}

void NodeScoreMeasurementRun::setMetric(int index, const NodeMetric &metric) {
    model_.updateCurrent([&](NodeScore &record) {
        // A slot beyond the record's metrics is skipped, not added.
        if (index < record.metrics.size()) record.metrics[index] = metric;
    });
}

void NodeScoreMeasurementRun::traceFirst() {
    send(endpoints_.traceURL(), "GET", answerLimitBytes, Body::Keep, [this](Outcome outcome) {
        QString body;
        // Only a 200 answer's body is used, and it goes whole into the evidence. Otherwise body
        // stays empty, fromTrace finds no address, and both reputation lookups are skipped.
        if (const auto *response = std::get_if<Response>(&outcome); response && response->status == 200) {
            body = utf8OrEmpty(response->body);
            model_.updateCurrent([&body](NodeScore &record) { record.evidence += body + u'\n'; });
        } else {
            // A failed trace stops the run only while cancelled. Any other failure is noted and
            // the run goes on.
            if (cancelled_) return stopNow();
            const auto *failure = std::get_if<Failure>(&outcome);
            appendEvidence(NodeScoreTexts::traceFailed(failure ? failure->description
                                                               : NodeScoreTexts::badServerResponse(language_)));
        }
        firstAddress_ = NodeExitAddress::fromTrace(body);
        appendEvidence(NodeScoreTexts::scoringRules());
        apiAttempt(0, 1);
    });
}

void NodeScoreMeasurementRun::apiAttempt(int target, int attempt) {
    // The first attempt at a target clears what the previous target gathered.
    if (attempt == 1) {
        codes_.clear();
        times_.clear();
        successes_ = 0;
    }
    const ApiTarget &api = targets_[target];
    model_.setStatus(NodeScore::labels()[api.metric] + u" · "_s + QString::number(attempt) + u"/3"_s);
    send(api.url, api.method, answerLimitBytes, Body::Count, [this, target, attempt](Outcome outcome) {
        const ApiTarget &api = targets_[target];
        if (const auto *response = std::get_if<Response>(&outcome)) {
            codes_.append(response->status);
            times_.append(response->seconds);
            if (api.accepted.contains(response->status)) ++successes_;
        } else {
            if (cancelled_) return stopNow();
            // A failed attempt still adds code 0 and failedAttemptSeconds, so each target ends
            // with three codes and three times.
            codes_.append(0);
            times_.append(failedAttemptSeconds);
            appendEvidence(NodeScoreTexts::sourced(api.url, std::get<Failure>(outcome).description));
        }
        if (attempt < 3) return apiAttempt(target, attempt + 1);
        finishApiTarget(target);
    });
}

void NodeScoreMeasurementRun::finishApiTarget(int target) {
    const ApiTarget &api = targets_[target];
    double sum = 0;
    for (double seconds : times_)
        sum += seconds;
    // Always divided by 3, as three entries were gathered. Times of 0.4, 0.5 and 0.6 s with two
    // successes give the detail "2/3 · 0.50s".
    const double mean = sum / 3;
    const QString detail = QString::asprintf("%d/3 · %.2fs", successes_, mean);
    setMetric(api.metric, NodeMetric(NodeScore::connectionScore(successes_, 3, mean), detail));
    appendEvidence(NodeScoreTexts::apiEvidence(NodeScore::labels()[api.metric], codeList(codes_)));
    // Progress becomes 1/6 after target 0 and 2/6 after target 1.
    model_.setProgress((api.metric + 1) / 6.0);
    if (target + 1 < targets_.size()) return apiAttempt(target + 1, 1);
    // Slot 3 is the speed test and slot 4 the registry download.
    download(3);
}

void NodeScoreMeasurementRun::download(int which) {
    const QString url = which == 3 ? endpoints_.speedTestURL() : endpoints_.registryURL();
    model_.setStatus(NodeScoreTexts::downloading(NodeScore::labels()[which]));
    send(url, "GET", downloadLimitBytes, Body::Count, [this, which, url](Outcome outcome) {
        const auto *response = std::get_if<Response>(&outcome);
        // A download counts only with a 200 answer and more than shortestDownloadBytes received.
        if (response && response->status == 200 && response->bodyBytes > shortestDownloadBytes) {
            const double megabytesPerSecond =
                static_cast<double>(response->bodyBytes) / std::max(response->seconds, 0.001) / 1'000'000;
            // Two points per MB/s, capped at 10. For example, 5,000,000 bytes in 2 s is 2.5 MB/s
            // and scores 5, and 5 MB/s or more scores 10.
            const double score = std::max(std::min(2 * megabytesPerSecond, 10.0), 0.0);
            setMetric(which, NodeMetric(score, QString::asprintf("%.2f MB/s", megabytesPerSecond)));
            if (which == 3)
                model_.updateCurrent(
                    [megabytesPerSecond](NodeScore &record) { record.downloadMB = megabytesPerSecond; });
            appendEvidence(NodeScoreTexts::downloadEvidence(url, response->bodyBytes, response->seconds));
        } else {
            if (cancelled_) return stopNow();
            const auto *failure = std::get_if<Failure>(&outcome);
            setMetric(which, NodeMetric(std::nullopt, NodeScoreTexts::downloadFailed()));
            appendEvidence(NodeScoreTexts::downloadFailedEvidence(
                failure ? failure->description : NodeScoreTexts::badServerResponse(language_)));
        }
        // Progress becomes 3/6 after the speed test and 4/6 after the registry download.
        model_.setProgress(which / 6.0);
        if (which == 3) return download(4);
        video();
    });
}

void NodeScoreMeasurementRun::video() {
    model_.setStatus(NodeScoreTexts::videoSampling());
    // With no factory, or a factory that gives no probe, the step goes straight to afterVideo()
    // with a note that no probe was made.
    NodeVideoProbe *probe = probeFactory_ ? probeFactory_() : nullptr;
    if (probe) probe->setParent(this);
    probe_ = probe;
    model_.setVideo(probe);

    // `note`: a line of evidence on why the item was not measured.
    auto afterVideo = [this](std::optional<QString> note) {
        // The evidence line reads back the detail the probe left in slot 5, when that slot exists.
        const auto record = model_.current();
        appendEvidence(NodeScoreTexts::videoEvidence(
            record && record->metrics.size() > 5 ? std::optional(record->metrics[5].detail) : std::nullopt));
        if (note) appendEvidence(*note);
        model_.setVideo(nullptr);
        // Freed later, since afterVideo() is reached from inside the probe's own run() callback.
        if (probe_) probe_->deleteLater();
        probe_ = nullptr;
        model_.setProgress(5 / 6.0);
        // A cancel during the video step takes effect only here, after the probe has been
        // released.
        if (cancelled_) return stopNow();
        reputationFirst();
    };

    // Without a current record the probe is not run. The note is added only when the probe itself
    // is missing.
    if (!model_.current() || !probe)
        return afterVideo(probe ? std::nullopt
                                : std::optional(NodeScoreTexts::videoUnavailable(NodeScoreTexts::probeNotCreated())));
    // cancel() can reach probe_ only while it exists, so a cancel made before this step is passed
    // on here.
    if (cancelled_) probe->cancel();
    probe->run([this, afterVideo](NodeMetric metric) {
        // A video metric with a score counts as an answer, just as a response does.
        if (metric.score) answered_ = true;
        setMetric(5, metric);
        std::optional<QString> note;
        // A reason the item could not be measured takes precedence over a reason the probe failed.
        // With neither, no note is added.
        if (const auto unavailable = probe_ ? probe_->unavailableReason() : std::nullopt)
            note = NodeScoreTexts::videoUnavailable(*unavailable);
        else if (const auto failure = probe_ ? probe_->failureReason() : std::nullopt)
            note = NodeScoreTexts::videoProbeFailedEvidence(*failure);
        afterVideo(note);
    });
}

void NodeScoreMeasurementRun::reputationFirst() {
    model_.setStatus(NodeScoreTexts::reputationQuery());
    // Without an exit address from the first trace, both lookups are skipped.
    if (!firstAddress_) return traceSecond();
    // ':' is kept as it is, so an IPv6 address goes into the path and query unchanged.
    encodedAddress_ = QString::fromLatin1(QUrl::toPercentEncoding(*firstAddress_, ":"));
    send(endpoints_.ipInfoURL(encodedAddress_), "GET", answerLimitBytes, Body::Keep, [this](Outcome outcome) {
        const auto *response = std::get_if<Response>(&outcome);
        const auto document = response ? parseJson(response->body) : std::nullopt;
        // No response, or JSON that does not parse, marks the reputation as failed, and the second
        // source is still asked.
        if (!document) {
            if (cancelled_) return stopNow();
            setMetric(6, NodeMetric(std::nullopt, NodeScoreTexts::reputationFailed()));
            return reputationSecond();
        }
        const QJsonObject object = document->object();
        const auto vpn = flag(object, u"is_vpn");
        const auto proxy = flag(object, u"is_proxy");
        const auto datacenter = flag(object, u"is_datacenter");
        const auto abuser = flag(object, u"is_abuser");
        // A non-200 status, a document that is not an object, or any of the four flags missing or
        // not a boolean makes this source unavailable.
        if (response->status != 200 || !document->isObject() || !vpn || !proxy || !datacenter || !abuser) {
            setMetric(6, NodeMetric(std::nullopt, NodeScoreTexts::reputationSourceUnavailable()));
            return reputationSecond();
        }
        // The worst trait decides: abuser gives 2, else proxy or VPN gives 4, else data centre
        // gives 6, else 8. For example, is_datacenter alone gives 6.
        const double score = *abuser ? 2 : (*proxy || *vpn) ? 4 : *datacenter ? 6 : 8;
        setMetric(6, NodeMetric(score, NodeScoreTexts::singleSource(*datacenter)));
        appendEvidence(NodeScoreTexts::ipInfoEvidence(QString::fromUtf8(ipInfoLabel), utf8OrEmpty(response->body)));
        reputationSecond();
    });
}

void NodeScoreMeasurementRun::reputationSecond() {
    // encodedAddress_ is always set here, since reputationFirst() reaches this step only after
    // setting it.
    send(endpoints_.ipQueryURL(encodedAddress_), "GET", answerLimitBytes, Body::Keep, [this](Outcome outcome) {
        const auto *response = std::get_if<Response>(&outcome);
        const auto document = response ? parseJson(response->body) : std::nullopt;
        if (!document) {
            if (cancelled_) return stopNow();
            appendEvidence(NodeScoreTexts::ipQueryNoResult());
            return traceSecond();
        }
        const QJsonObject risk = document->object().value(u"risk").toObject();
        const auto vpn = flag(risk, u"is_vpn");
        const auto proxy = flag(risk, u"is_proxy");
        const auto datacenter = flag(risk, u"is_datacenter");
        // This source keeps its flags under "risk" and has no abuser flag. A bad answer leaves the
        // first source's result as it is and adds no evidence.
        if (response->status != 200 || !document->isObject() || !document->object().value(u"risk").isObject() || !vpn ||
            !proxy || !datacenter)
            return traceSecond();
        const double own = (*proxy || *vpn) ? 4 : *datacenter ? 6 : 8;
        const auto record = model_.current();
        const std::optional<double> previous =
            record && record->metrics.size() > 6 ? record->metrics[6].score : std::nullopt;
        // The lower of the two scores wins: a first score of 8 and a data-centre answer here give
        // 6.
        const double score = previous ? std::min(own, *previous) : own;
        setMetric(6, NodeMetric(score, NodeScoreTexts::ipQueryDetail(previous, own)));
        appendEvidence(NodeScoreTexts::sourced(u"IPQuery"_s, utf8OrEmpty(response->body)));
        traceSecond();
    });
}

void NodeScoreMeasurementRun::traceSecond() {
    send(endpoints_.traceURL(), "GET", answerLimitBytes, Body::Keep, [this](Outcome outcome) {
        const auto *response = std::get_if<Response>(&outcome);
        if (response && response->status == 200) {
            const auto address = NodeExitAddress::fromTrace(utf8OrEmpty(response->body));
            // A different address, including one found now but missing before or the reverse,
            // marks the record as cancelled. Only a 200 answer is compared, so a failed second
            // trace changes nothing.
            if (address != firstAddress_) {
                appendEvidence(NodeScoreTexts::exitChanged());
                model_.updateCurrent([](NodeScore &record) { record.cancelled = true; });
            }
        }
        finish();
    });
}

void NodeScoreMeasurementRun::finish() {
    // Checked before answered_, so a stopped run is kept even if nothing answered.
    if (cancelled_) {
        model_.updateCurrent([](NodeScore &record) { record.cancelled = true; });
        model_.setStatus(NodeScoreTexts::stopped());
    } else if (!answered_) {
        // Every request failed before any answer (no network, or no address to reach): that is
        // not a measurement, and a record of it would rank the node as if it had been measured.
        ended_ = true;
        // The run is discarded instead of finished, so finishRun() is not called for it.
        return model_.discardRun(NodeScoreTexts::nothingAnswered());
    } else {
        model_.setProgress(1.0);
        model_.setStatus(NodeScoreTexts::completed());
    }
    ended_ = true;
    model_.finishRun();
}

void NodeScoreMeasurementRun::stopNow() {
    // Marks the run as ended, so a later cancel() does nothing. The record is kept as cancelled,
    // with what was measured so far.
    ended_ = true;
    model_.updateCurrent([](NodeScore &record) { record.cancelled = true; });
    model_.setStatus(NodeScoreTexts::stopped());
    model_.finishRun();
}
