/*
 * Builds metrics two ways: the constructor clamps measured scores, and stored keeps read-back
 * scores exactly as given.
 */
#include "BrindleCore/NodeScore/NodeMetric.h"

#include <cmath>

NodeMetric::NodeMetric(std::optional<double> score, QString detail) : detail(std::move(detail)) {
    if (!score) return;
    const double value = *score;
    // NaN fails every comparison, so only the isnan test catches it; 12.5 becomes 10.
    if (std::isnan(value) || value < 0)
        this->score = 0.0;
    else if (value > 10)
        this->score = 10.0;
    else
        this->score = value;
}

NodeMetric NodeMetric::stored(std::optional<double> score, QString detail) {
    NodeMetric metric;
    metric.score = score;
    metric.detail = std::move(detail);
    return metric;
}
