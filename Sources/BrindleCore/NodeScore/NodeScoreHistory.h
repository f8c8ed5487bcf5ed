#pragma once

#include "BrindleCore/NodeScore/NodeScore.h"

#include <QList>
#include <optional>

// How the stored runs are ordered for the window: newest first within a node, best node first in
// the ranking. Every sort is stable, so equal dates keep file order.
namespace NodeScoreHistory {

// The ranking keys of the window's picker.
enum class RankingKey { overall = 0, openAI = 1, download = 2, riskFriendliness = 3 };

// The record with the latest date, the first in file order among equal dates.
std::optional<NodeScore> newest(const QList<NodeScore> &records);

// The runs named `name`, newest first.
QList<NodeScore> runsOf(const QList<NodeScore> &records, const QString &name);

// The newest run of each node, highest key first, equal keys by name. `sort` outside the four
// keys ranks by the overall score.
QList<NodeScore> ranking(const QList<NodeScore> &records, int sort);

// The value a record ranks by; -1 when it has none.
double rankingKey(const NodeScore &record, int sort);

} // namespace NodeScoreHistory
