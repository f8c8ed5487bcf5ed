/*
 * Runs one video probe over a page. run loads a token-stamped document and starts the time-out.
 * Whichever comes first of a scored message, a page failure, the time-out or cancel goes through
 * finish. finish hands back one metric, stops the timer and empties the page. Because finish
 * empties completion_ before doing anything else, every later ending does nothing.
 */
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"

#include "BrindleApp/NodeScore/NodeVideoPageDocument.h"
#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleCore/NodeScore/NodeVideoScoring.h"

#include <QUuid>

using namespace Qt::StringLiterals;

StandardNodeVideoProbe::StandardNodeVideoProbe(NodeVideoPage *page, Scheduler &scheduler, QObject *parent,
                                               QUrl playerScript)
    : NodeVideoProbe(parent), page_(page), scheduler_(scheduler), playerScript_(std::move(playerScript)) {
    // Parented to the probe, so the page is destroyed with it.
    page_->setParent(this);
    connect(page_, &NodeVideoPage::posted, this, &StandardNodeVideoProbe::receive);
    connect(page_, &NodeVideoPage::failed, this, &StandardNodeVideoProbe::pageFailed);
    // The timer ends the run only through finish, so a time-out after another ending does nothing.
    timeout_ = scheduler_.makeTimer([this] { finish(NodeMetric(std::nullopt, NodeScoreTexts::videoTimedOut())); });
}

void StandardNodeVideoProbe::run(Completion completion) {
    if (used_) return; // one run per probe
    used_ = true;
    completion_ = std::move(completion);
    // The completion is stored first, so a cancel made before run still gets the stopped metric at
    // once.
    if (cancelled_) return finish(NodeMetric(std::nullopt, NodeScoreTexts::videoStopped()));
    if (page_->unavailableReason()) return finish(NodeMetric(std::nullopt, NodeScoreTexts::videoNotScored()));
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Started first: a page may fail while it loads, and that ends the run at once.
    timeout_->start(timeoutSeconds);
    page_->load(NodeVideoPageDocument::html(token, playerScript_), NodeVideoPageDocument::origin(), token);
}

void StandardNodeVideoProbe::cancel() {
    cancelled_ = true;
    finish(NodeMetric(std::nullopt, NodeScoreTexts::videoStopped()));
}

void StandardNodeVideoProbe::receive(const QJsonObject &message) {
    if (!completion_) return;
    // A message that evaluate turns into no metric is ignored, and the run keeps waiting.
    if (const auto metric = NodeVideoScoring::evaluate(message)) finish(*metric);
}

void StandardNodeVideoProbe::pageFailed(const QString &reason) {
    // Nothing will play any more: waiting out the time-out would only blame the playback.
    if (!completion_) return;
    failure_ = reason;
    finish(NodeMetric(std::nullopt, NodeScoreTexts::videoProbeFailed()));
}

void StandardNodeVideoProbe::finish(const NodeMetric &metric) {
    if (!completion_) return;
    // The completion is moved out and the member nulled before the timer stops, the page clears or
    // the completion runs. Any finish reached during these steps therefore returns at once.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    timeout_->stop();
    page_->clear();
    completion(metric);
}
