#pragma once

#include "BrindleCore/NodeScore/NodeMetric.h"

#include <QWidget>

class QLabel;
class NodeScoreBar;

// One scored item of the shown run: its label, its bar, the score and the detail.
class NodeScoreRow final : public QWidget {
    Q_OBJECT
public:
    NodeScoreRow(const QString &label, bool blue, QWidget *parent = nullptr);
    void display(const NodeMetric &metric);

    NodeScoreBar *bar() const { return bar_; }
    QString scoreText() const;
    QString detailText() const { return detail; }

private:
    NodeScoreBar *bar_;
    QLabel *score_;
    QLabel *detail_;
    QString detail;
};
