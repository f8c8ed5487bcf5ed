/*
 * A flat button that paints its own label in color_, elided at the right to its width. sizeHint
 * asks for the full text width, while the minimum width is zero, so a layout may shrink it and the
 * text then ends in an ellipsis instead of being clipped.
 */
#include "BrindleUI/Panel/Sections/SectionTextButton.h"
#include "BrindleUI/Theme/Theme.h"

#include <QPainter>

SectionTextButton::SectionTextButton(const QString &text, qreal pointSize, QColor color, QWidget *parent)
    : HelpButton(parent), pointSize_(pointSize), color_(std::move(color)) {
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setFont(Theme::font(pointSize_));
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionTextButton::setLabel(const QString &text) {
    if (text == this->text()) return;
    setText(text);
    // The size hint depends on the text, so the layout is told to re-measure; an unchanged label
    // skips this.
    updateGeometry();
}

void SectionTextButton::setColor(QColor color) {
    color_ = std::move(color);
    update();
}

QSize SectionTextButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

// Zero minimum width with the font's line height as the minimum height, so the row's height never
// shrinks.
QSize SectionTextButton::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void SectionTextButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}
