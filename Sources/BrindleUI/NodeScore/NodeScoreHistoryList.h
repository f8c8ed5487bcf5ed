#pragma once

#include "BrindleCore/NodeScore/NodeScore.h"

#include <QList>
#include <QLocale>
#include <QWidget>
#include <optional>

class QVBoxLayout;
class NodeScoreListRow;

// The shown node's stored runs, newest first: date and total, the shown run tinted. The rows are
// made again only when what they show changes, not on every status line of a run.
class NodeScoreHistoryList final : public QWidget {
    Q_OBJECT
public:
    explicit NodeScoreHistoryList(QLocale locale, QWidget *parent = nullptr);
    void setRows(const QList<NodeScore> &history, const std::optional<QUuid> &shown, bool running);

    QList<NodeScoreListRow *> rows() const { return rows_; }

Q_SIGNALS:
    void chosen(const NodeScore &record);

private:
    QLocale locale_;
    QVBoxLayout *list_;
    QList<NodeScoreListRow *> rows_;
    QList<QStringList> shownTexts_;
    std::optional<QUuid> shownId_;
    bool running_ = false;
    bool built_ = false;
};
