#pragma once

#include "BrindleCore/NodeScore/NodeScore.h"

#include <QList>
#include <QString>

// A small node-score history for the window's tests and pictures: a node with three runs (one
// without a kept date), a stopped run, an old-rules record with its total and one without.
namespace NodeScoreFixture {
QList<NodeScore> history();
// Writes `records` as the history file into `dataFolder`.
void write(const QString &dataFolder, const QList<NodeScore> &records);
} // namespace NodeScoreFixture
