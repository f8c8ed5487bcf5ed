/*
 * A bare widget that fills itself with the highlight colour when built highlighted, and otherwise
 * paints nothing. It turns a left press followed by a left release inside its own rect into
 * `clicked`. removeRowsLater empties a list layout of such rows while keeping its final stretch.
 */
#include "BrindleUI/NodeScore/NodeScoreListRow.h"

#include "BrindleUI/Theme/Theme.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

NodeScoreListRow::NodeScoreListRow(bool highlighted, QWidget *parent) : QWidget(parent), highlighted_(highlighted) {}

void NodeScoreListRow::paintEvent(QPaintEvent *) {
    if (!highlighted_) return;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::NodeScore::highlight());
}

void NodeScoreListRow::mousePressEvent(QMouseEvent *event) {
    // A press with any other button clears `pressed_`, so a later left release alone is not a
    // click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void NodeScoreListRow::mouseReleaseEvent(QMouseEvent *event) {
    // A click is a press and a release inside the row, as a button counts it.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) Q_EMIT clicked();
}

void NodeScoreListRow::removeRowsLater(QBoxLayout &list) {
    // Takes from the front while more than one item remains, so the trailing stretch is the one
    // left behind.
    while (list.count() > 1) {
        QLayoutItem *item = list.takeAt(0);
        if (QWidget *widget = item->widget()) {
            // Hidden at once so the row disappears now, even though its deletion waits for the
            // event loop.
            widget->hide();
            widget->deleteLater();
        }
        // Deletes only the layout item; the widget is deleted later by its `deleteLater`.
        delete item;
    }
}
