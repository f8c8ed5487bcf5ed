#pragma once

#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Views/Help/HelpButton.h"

// A plain symbol button of the lists. Its tool tip is its hover help and its accessible name is
// set apart. `setShownOpacity` fades the whole button, 0 making it invisible; a button at 0
// lets clicks fall through to what lies under it.
class SectionIconButton final : public HelpButton {
    Q_OBJECT
public:
    SectionIconButton(Symbol symbol, qreal symbolSize, QColor color, QSize frame, QWidget *parent = nullptr);
    void setSymbol(Symbol symbol);
    Symbol symbol() const { return symbol_; }
    void setColor(QColor color);
    void setShownOpacity(qreal opacity);
    qreal shownOpacity() const { return opacity_; }
    // A line under the button while it has keyboard focus, in place of a focus ring.
    void setFocusUnderline(bool underline) { focusUnderline_ = underline; }

    QSize sizeHint() const override { return frame_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Symbol symbol_;
    qreal symbolSize_;
    QColor color_;
    QSize frame_;
    qreal opacity_ = 1;
    bool focusUnderline_ = false;
};
