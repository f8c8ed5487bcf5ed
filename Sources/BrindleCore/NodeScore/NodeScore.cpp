/*
 * Scores a node from seven metrics whose labels and weights share one index order. The total is a
 * weighted mean over the scored metrics only: an unscored metric adds nothing to the sum and its
 * weight is left out of the divisor. Coverage is the share of weight that was measured.
 */
#include "BrindleCore/NodeScore/NodeScore.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QStringList &NodeScore::labels() {
    static const QStringList labels{u"Codex / OpenAI"_s, u"CC / Anthropic"_s, u"ChatGPT 网页"_s, u"下载吞吐"_s,
                                    u"开发依赖下载"_s,   u"YouTube 流畅度"_s, u"风控友好度"_s};
    return labels;
}

const QList<double> &NodeScore::weights() {
    // The third weight is 0, which is why index 2 is absent from activeMetricIndices; the other
    // six sum to 90.
    static const QList<double> weights{45, 10, 0, 15, 10, 5, 5};
    return weights;
}

const QList<int> &NodeScore::activeMetricIndices() {
    static const QList<int> indices{0, 1, 3, 4, 5, 6};
    return indices;
}

NodeScore NodeScore::makeNew(QUuid id, QString name, Date date) {
    NodeScore score;
    score.id = id;
    score.name = std::move(name);
    score.date = date;
    for (int i = 0; i < metricCount; ++i)
        score.metrics.append(NodeMetric(std::nullopt, u"未测"_s));
    score.source = u"本机实测"_s;
    return score;
}

double NodeScore::measuredWeight() const {
    double weight = 0;
    const qsizetype count = std::min<qsizetype>(metrics.size(), metricCount);
    for (qsizetype i = 0; i < count; ++i)
        if (metrics[i].score) weight += weights()[i];
    return weight;
}

double NodeScore::coverage() const { return measuredWeight() / weightSum; }

std::optional<double> NodeScore::total() const {
    // A version-0 score keeps its recorded total instead of recomputing it.
    if (version == 0) return historicalTotal;
    // There is no total without a full metric list and a first metric scored, or once cancelled.
    if (metrics.size() != metricCount || !metrics[0].score || cancelled) return std::nullopt;
    const double measured = measuredWeight();
    if (!(measured > 0)) return std::nullopt;
    double sum = 0;
    for (int i = 0; i < metricCount; ++i)
        sum += metrics[i].score.value_or(0) * weights()[i];
    return sum / measured;
}

double NodeScore::connectionScore(int success, int count, double seconds) {
    if (count < 1 || !std::isfinite(seconds)) return 0;
    // Each second past the first costs 2 points, limited to 1...10: 3 s gives 6, so 4 of 5
    // successes score 4.8.
    const double f = 10 - 2 * std::max(seconds - 1, 0.0);
    const double speed = std::clamp(f, 1.0, 10.0);
    return static_cast<double>(success) / count * speed;
}
