/*
 * Keeps the whole text aside and shows a copy shortened word by word to the label's content width,
 * fitting it again whenever the text, the size or the font changes. The size hint asks for the
 * full text's width, while the minimum width of zero lets a layout squeeze it.
 */
#include "BrindleUI/Views/ElidedLabel.h"

#include "BrindleUI/Views/TextFit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ElidedLabel::setFullText(const QString &text) {
    // Setting the same non-empty text again does nothing; an empty text is always applied.
    if (text == fullText_ && !text.isEmpty()) return;
    fullText_ = text;
    setAccessibleName(text);
    // The size hint is measured from the full text, so layouts must ask again.
    updateGeometry();
    fit();
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(fullText_)));
    return {width + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) fit();
}

void ElidedLabel::fit() {
    const QString shown = TextFit::elideWords(fullText_, QFontMetricsF(font()), contentsRect().width());
    if (shown != text()) QLabel::setText(shown);
}
