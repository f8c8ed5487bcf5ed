/*
 * Paints a toolbar icon button in layers: the hover highlight, then the plate, then either the
 * spinner or the symbol, dimmed when the button is disabled. A timer steps the spinner only while
 * the look asks for one and the button is visible. setLook, showEvent and hideEvent each re-check
 * that condition.
 */
#include "BrindleUI/Panel/ToolbarButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

ToolbarButton::ToolbarButton(Look look, bool highlightsOnHover, PanelTheme theme, QWidget *parent)
    : HelpButton(parent), look_(std::move(look)), highlightsOnHover_(highlightsOnHover), theme_(theme),
      spinTimer_(new QTimer(this)) {
    // Twelve phases at 83 ms each make one turn in about a second (12 × 83 = 996 ms).
    spinTimer_->setInterval(83);
    connect(spinTimer_, &QTimer::timeout, this, [this] {
        spinPhase_ = (spinPhase_ + 1) % 12;
        update();
    });
    setFixedSize(PanelTheme::iconButtonSize, PanelTheme::iconButtonSize);
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

void ToolbarButton::setLook(Look look) {
    look_ = std::move(look);
    updateSpinning();
    update();
}

void ToolbarButton::showEvent(QShowEvent *event) {
    HelpButton::showEvent(event);
    updateSpinning();
}

void ToolbarButton::hideEvent(QHideEvent *event) {
    HelpButton::hideEvent(event);
    updateSpinning();
}

void ToolbarButton::updateSpinning() {
    if (look_.spinner && isVisible()) {
        if (!spinTimer_->isActive()) spinTimer_->start();
    } else {
        spinTimer_->stop();
        // Resetting the phase makes the spinner start from the same position the next time it
        // appears.
        spinPhase_ = 0;
    }
}

bool ToolbarButton::event(QEvent *event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // Tracked even without hover highlighting, since isPointerInside() reports it.
        pointerInside_ = event->type() == QEvent::Enter;
        if (highlightsOnHover_) update();
    }
    return HelpButton::event(event);
}

void ToolbarButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlightsOnHover_ && pointerInside_) {
        QColor highlight = theme_.accent();
        highlight.setAlphaF(0.14f);
        QPainterPath square;
        // Inset by one pixel on each side, while the plate fills the full rect and is painted over
        // the highlight.
        square.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        painter.fillPath(square, highlight);
    }
    if (look_.plate) {
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(square, *look_.plate);
    }
    if (!isEnabled()) painter.setOpacity(0.5);
    if (look_.spinner) {
        Symbols::drawSpinner(painter, QRectF(rect()).adjusted(5, 5, -5, -5), look_.color, spinPhase_);
        return;
    }
    Symbols::draw(painter, look_.symbol, rect(), look_.symbolSize, look_.color);
}
