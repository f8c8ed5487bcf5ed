#include "BrindleApp/NodeScore/NodeScoreWindow.h"

#include <QKeyEvent>
#include <QVBoxLayout>

NodeScoreWindow::NodeScoreWindow(QWidget *content) {
    setWindowTitle(QStringLiteral("节点评分"));
    setMinimumSize(1000, 700);
    resize(1120, 760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void NodeScoreWindow::keyPressEvent(QKeyEvent *event) {
    // Only Ctrl alone: Ctrl+Shift+W and the like are left to the focused control.
    if (event->modifiers() == Qt::ControlModifier) {
        if (event->key() == Qt::Key_W) {
            close();
            return;
        }
        if (event->key() == Qt::Key_M) {
            showMinimized();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
