#include "BrindleApp/NodeScore/NodeScoreWindow.h"

#include <QVBoxLayout>

NodeScoreWindow::NodeScoreWindow(QWidget *content) {
    setWindowTitle(QStringLiteral("节点评分"));
    setMinimumSize(1000, 700);
    resize(1120, 760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}
