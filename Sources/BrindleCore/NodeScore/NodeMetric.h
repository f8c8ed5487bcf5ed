#pragma once

#include <QString>
#include <optional>

// One scored item of a node-score run: a score 0...10, or none when the item was not scored.
struct NodeMetric {
    std::optional<double> score;
    QString detail;

    NodeMetric() = default;
    // A measured score is limited to 0...10 here; not-a-number counts as 0.
    NodeMetric(std::optional<double> score, QString detail);
    // As stored: read back without the limit, so a stored value is never silently changed.
    static NodeMetric stored(std::optional<double> score, QString detail);

    bool operator==(const NodeMetric &) const = default;
};
