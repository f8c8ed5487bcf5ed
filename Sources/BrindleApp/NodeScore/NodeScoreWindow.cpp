/*
 * Sets the title and size limits, and fills the window edge to edge with the given content view.
 */
#include "BrindleApp/NodeScore/NodeScoreWindow.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <QVBoxLayout>

NodeScoreWindow::NodeScoreWindow(QWidget *content) {
    setWindowTitle(NodeScoreTexts::windowTitle());
    setMinimumSize(1000, 700);
    resize(1120, 760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}
