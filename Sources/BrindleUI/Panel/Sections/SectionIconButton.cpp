/*
 * Paints one symbol at its given size and colour inside a fixed frame, faded by opacity_.
 * setSymbol and setShownOpacity repaint only when the value really changes.
 */
#include "BrindleUI/Panel/Sections/SectionIconButton.h"

#include <QPainter>

SectionIconButton::SectionIconButton(Symbol symbol, qreal symbolSize, QColor color, QSize frame, QWidget *parent)
    : HelpButton(parent), symbol_(symbol), symbolSize_(symbolSize), color_(std::move(color)), frame_(frame) {
    setFixedSize(frame_);
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

void SectionIconButton::setSymbol(Symbol symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void SectionIconButton::setColor(QColor color) {
    color_ = std::move(color);
    update();
}

void SectionIconButton::setShownOpacity(qreal opacity) {
    // Set before the early return, so mouse pass-through follows the opacity even when the value
    // is unchanged.
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0);
    if (qFuzzyCompare(opacity, opacity_)) return;
    opacity_ = opacity;
    update();
}

void SectionIconButton::paintEvent(QPaintEvent *) {
    // At zero or below nothing is painted at all, not even the focus underline.
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    Symbols::draw(painter, symbol_, rect(), symbolSize_, color_);
    if (focusUnderline_ && hasFocus()) {
        QColor line = color_;
        // The underline uses the symbol's colour at 70% alpha along the bottom pixel row.
        line.setAlphaF(0.7f);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }
}
