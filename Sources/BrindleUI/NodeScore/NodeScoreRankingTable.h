#pragma once

#include "BrindleCore/NodeScore/NodeScore.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;
class NodeScoreListRow;

// The ranking's column header and rows: one row per node with its newest run, the shown node
// tinted, and per row the test-again and delete buttons. The rows are made again only when what
// they show changes.
class NodeScoreRankingTable final : public QWidget {
    Q_OBJECT
public:
    explicit NodeScoreRankingTable(QWidget *parent = nullptr);
    // `records` are all stored runs, for the counts.
    void setRows(const QList<NodeScore> &ranking, const QList<NodeScore> &records, const QString &shownName,
                 bool running);

    QList<NodeScoreListRow *> rows() const { return rows_; }
    // The texts of row `row`'s six text cells, for tests and accessibility.
    QStringList cellTexts(int row) const { return shownTexts_.value(row).mid(0, 6); }

Q_SIGNALS:
    void chosen(const NodeScore &record);
    void testAgain(const NodeScore &record);
    void deleteRequested(const QString &name);

private:
    QVBoxLayout *list_;
    QList<NodeScoreListRow *> rows_;
    QList<QStringList> shownTexts_;
    QString shownName_;
    bool running_ = false;
    bool built_ = false;
};
