#pragma once

#include "BrindleCore/NodeScore/NodeMetric.h"

#include <QJsonObject>
#include <optional>

// Turns a message of the playback page into the video item's metric.
namespace NodeVideoScoring {

inline constexpr double sampleMilliseconds = 15000;
inline constexpr double shortestSampleSeconds = 14;
inline constexpr double fluentRatio = 0.9;

// {"error": code} gives "播放器错误 <code>"; a sample {"elapsed", "advanced", "quality"} of at
// least 14 s gives the score from quality and the share of the sample that really played. Anything
// else, a short sample included, gives none: the message is ignored.
std::optional<NodeMetric> evaluate(const QJsonObject &message);

// The quality's label and score factor; none outside the table.
std::optional<std::pair<QString, double>> quality(const QString &playerQuality);

} // namespace NodeVideoScoring
