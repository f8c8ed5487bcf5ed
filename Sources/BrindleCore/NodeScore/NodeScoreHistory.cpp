/*
 * Orders stored runs for display. newest finds the latest-dated record in one linear scan. runsOf
 * filters by name and stable-sorts newest first. ranking takes each node's newest run through
 * runsOf, keys it with rankingKey, and sorts by key descending, then by name. A record without a
 * key gets -1, so it sorts after every record whose key is above -1.
 */
#include "BrindleCore/NodeScore/NodeScoreHistory.h"

#include <QSet>
#include <algorithm>

namespace {
// The sort is stable and uses a strict greater-than, so runs with equal dates keep their input
// order.
void sortNewestFirst(QList<NodeScore> &records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const NodeScore &a, const NodeScore &b) { return a.date > b.date; });
}
} // namespace

std::optional<NodeScore> NodeScoreHistory::newest(const QList<NodeScore> &records) {
    const NodeScore *best = nullptr;
    for (const NodeScore &record : records)
        if (!best || record.date > best->date) best = &record;
    // An empty list gives none.
    if (!best) return std::nullopt;
    return *best;
}

QList<NodeScore> NodeScoreHistory::runsOf(const QList<NodeScore> &records, const QString &name) {
    QList<NodeScore> runs;
    for (const NodeScore &record : records)
        if (record.name == name) runs.append(record);
    sortNewestFirst(runs);
    return runs;
}

double NodeScoreHistory::rankingKey(const NodeScore &record, int sort) {
    std::optional<double> key;
    switch (sort) {
    case static_cast<int>(RankingKey::riskFriendliness):
        // Index 6 is read only when the list has at least seven items; a shorter record ranks at
        // -1.
        if (record.metrics.size() > 6) key = record.metrics[6].score;
        break;
    case static_cast<int>(RankingKey::download):
        key = record.downloadMB;
        break;
    case static_cast<int>(RankingKey::openAI):
        // Only version 1 records rank by item 0; version 0 and any other version get -1.
        if (record.version == 1 && !record.metrics.isEmpty()) key = record.metrics[0].score;
        break;
    default:
        // This branch covers the overall key and any sort outside the four keys. total() may
        // itself give none, for example for a stopped run, which then ranks at -1.
        if (record.version == 1) key = record.total();
        break;
    }
    return key.value_or(-1);
}

QList<NodeScore> NodeScoreHistory::ranking(const QList<NodeScore> &records, int sort) {
    QList<NodeScore> chosen;
    QSet<QString> seen;
    for (const NodeScore &record : records) {
        // Only the first record of each name starts a runsOf pass; later records with that name
        // are skipped.
        if (seen.contains(record.name)) continue;
        seen.insert(record.name);
        // runsOf always holds at least this record, so constFirst is safe and is that node's
        // newest run.
        chosen.append(runsOf(records, record.name).constFirst());
    }
    QList<std::pair<double, NodeScore>> keyed;
    for (NodeScore &record : chosen)
        keyed.append({rankingKey(record, sort), std::move(record)});
    // Higher key comes first. Equal keys fall back to name order, so ties do not depend on file
    // order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second.name < b.second.name;
    });
    QList<NodeScore> ranked;
    for (auto &[key, record] : keyed)
        ranked.append(std::move(record));
    return ranked;
}
