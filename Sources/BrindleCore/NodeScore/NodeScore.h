#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/NodeScore/NodeMetric.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// One run of the node-score tester: seven scored items and the evidence behind them.
struct NodeScore {
    QUuid id;
    QString name;
    Date date;
    QList<NodeMetric> metrics;
    QString source;
    QString evidence;
    int version = 1;
    std::optional<double> downloadMB;
    std::optional<double> historicalTotal;
    bool cancelled = false;

    static constexpr int metricCount = 7;
    static constexpr double weightSum = 90;

    static const QStringList &labels();
    static const QList<double> &weights();
    // The items this program measures and shows; item 2 keeps weight 0 and is never measured.
    static const QList<int> &activeMetricIndices();

    // A fresh run: seven unmeasured items, measured here, version 1.
    static NodeScore makeNew(QUuid id, QString name, Date date);

    // The weight of the scored items over the sum of all weights.
    double coverage() const;
    // The weighted mean of the scored items, or none for a stopped run, a run whose path changed,
    // a run without an OpenAI result or a malformed record; version 0 keeps its stored total.
    std::optional<double> total() const;

    // success of count answers at a mean of `seconds`: 10 at 1 s or less, 2 less per further second,
    // never under 1, scaled by the share of successes.
    static double connectionScore(int success, int count, double seconds);

    bool operator==(const NodeScore &) const = default;

private:
    double measuredWeight() const;
};
