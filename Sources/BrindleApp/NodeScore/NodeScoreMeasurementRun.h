#pragma once

#include "BrindleApp/NodeScore/NodeScoreEndpoints.h"
#include "BrindleApp/NodeScore/NodeScoreRequester.h"
#include "BrindleCore/NodeScore/NodeScoreModel.h"
#include "BrindleCore/NodeScore/NodeScoreRun.h"
#include "BrindleCore/NodeScore/NodeVideoProbe.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

// The node-score measurement as a step machine on the main thread: exit address, the two APIs,
// two downloads, the video sample, IP reputation, exit address again, then the record is stored.
// Every network failure becomes a metric's detail and an evidence line; only cancel() ends the run
// early, at its next check, and the partial record is stored all the same.
class NodeScoreMeasurementRun : public NodeScoreRun {
    Q_OBJECT
public:
    using ProbeFactory = std::function<NodeVideoProbe *()>;

    // What each step may receive: an answer to read, and a download (the speed test asks for
    // 5,000,000 bytes; the package is a few megabytes). A longer body fails its step.
    static constexpr qint64 answerLimitBytes = 256 * 1024;
    static constexpr qint64 downloadLimitBytes = 16 * 1000 * 1000;
    static constexpr qint64 shortestDownloadBytes = 1'000'000;
    // An API attempt that got no answer counts as the whole request limit.
    static constexpr double failedAttemptSeconds = 20;
    static constexpr const char *ipInfoLabel = "ipapi.is";

    // Starts on the next turn of the event loop. Its requests go out on `network`, which must
    // outlive the run, the way `route` gives; why one failed is told in `language`.
    NodeScoreMeasurementRun(NodeScoreModel &model, NodeScoreEndpoints endpoints, ProbeFactory probeFactory,
                            QThread &network, AppLanguage language, NodeScoreRoute route,
                            NodeScoreRequester::Timing timing = {});

    void cancel() override;

private:
    struct ApiTarget {
        int metric;
        QString url;
        QByteArray method;
        QList<int> accepted;
    };

    void traceFirst();
    void apiAttempt(int target, int attempt);
    void finishApiTarget(int target);
    void download(int which);
    void video();
    void reputationFirst();
    void reputationSecond();
    void traceSecond();
    void finish();
    void stopNow();
    void send(const QString &url, const QByteArray &method, qint64 maxBytes, NodeScoreRequester::Body body,
              NodeScoreRequester::Completion completion);

    void appendEvidence(const QString &line);
    void setMetric(int index, const NodeMetric &metric);

    NodeScoreModel &model_;
    NodeScoreEndpoints endpoints_;
    ProbeFactory probeFactory_;
    AppLanguage language_;
    NodeScoreRequester requester_;
    QList<ApiTarget> targets_;
    bool cancelled_ = false;
    bool ended_ = false;
    bool answered_ = false; // some service sent an HTTP answer, or the video was scored
    std::optional<QString> firstAddress_;
    QString encodedAddress_;
    QList<int> codes_;
    QList<double> times_;
    int successes_ = 0;
    QPointer<NodeVideoProbe> probe_;
};
