/*
 * Turns one message from the playback page into the video item's metric. An error message becomes
 * an unscored "播放器错误" detail. A timing sample becomes a score: the share of the sample that really
 * played, times a factor for the quality. evaluate() uses quality() for both the label and the
 * factor, and an unknown quality keeps its raw name and gets no score.
 */
#include "BrindleCore/NodeScore/NodeVideoScoring.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// A linear, case-sensitive search over seven entries; for example "hd720" gives ("720P", 6) and
// "HD720" gives none.
std::optional<std::pair<QString, double>> NodeVideoScoring::quality(const QString &playerQuality) {
    static const QList<std::tuple<QString, QString, double>> table{
        {u"hd2160"_s, u"4K"_s, 10}, {u"hd1440"_s, u"2K"_s, 9},  {u"hd1080"_s, u"1080P"_s, 8},
        {u"hd720"_s, u"720P"_s, 6}, {u"large"_s, u"480P"_s, 4}, {u"medium"_s, u"360P"_s, 3},
        {u"small"_s, u"240P"_s, 2},
    };
    for (const auto &[name, label, factor] : table)
        if (name == playerQuality) return std::pair{label, factor};
    return std::nullopt;
}

namespace {
// The error value as the page posted it: numbers without a fraction are written as integers.
QString errorText(const QJsonValue &value) {
    // JSON numbers arrive as doubles, so a code of 404 is 404.0 and is printed as the integer
    // "404". The 1e15 bound keeps the cast exact; fractions, huge or non-finite values keep the
    // double form.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.isString()) return value.toString();
    if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isNull()) return u"null"_s;
    // Arrays, objects and undefined give an empty text, so the detail ends right after "播放器错误 ".
    return {};
}
} // namespace

std::optional<NodeMetric> NodeVideoScoring::evaluate(const QJsonObject &message) {
    // An "error" key wins over any sample fields in the same message, and the metric has no score.
    if (message.contains(u"error")) return NodeMetric(std::nullopt, u"播放器错误 "_s + errorText(message[u"error"]));

    const QJsonValue elapsedValue = message.value(u"elapsed");
    const QJsonValue advancedValue = message.value(u"advanced");
    const QJsonValue qualityValue = message.value(u"quality");
    // Missing or mistyped fields mean the message is not a sample; none tells the caller to ignore
    // it.
    if (!elapsedValue.isDouble() || !advancedValue.isDouble() || !qualityValue.isString()) return std::nullopt;
    const double elapsed = elapsedValue.toDouble();
    const double advanced = advancedValue.toDouble();
    // The negated test also rejects a NaN elapsed, and it ensures elapsed is positive before the
    // division.
    if (!(elapsed >= shortestSampleSeconds)) return std::nullopt;

    // For example, 13.8 s advanced in 15 s elapsed gives 0.92. A NaN or negative ratio fails the
    // test and becomes 0, and the ratio is capped at 1.
    double ratio = advanced / elapsed;
    if (!(ratio > 0)) ratio = 0; // negative or undefined
    ratio = std::min(ratio, 1.0);

    const QString playerQuality = qualityValue.toString();
    const auto known = quality(playerQuality);
    std::optional<double> score;
    QString label = playerQuality;
    if (known) {
        label = known->first;
        // For example, 0.92 at hd1080 (factor 8) gives 7.36. The ratio is at most 1 and no factor
        // exceeds 10, so the clamp leaves the product as it is.
        score = std::clamp(ratio * known->second, 0.0, 10.0);
    }
    // The fluent or stalled verdict depends only on the ratio, so it is given even when the
    // quality is unknown and there is no score.
    return NodeMetric(score, label + u" · "_s + (ratio >= fluentRatio ? u"流畅"_s : u"卡顿"_s));
}
