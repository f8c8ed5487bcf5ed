/*
 * A one-pixel-high divider that paints a single line in the theme's divider colour, from its
 * leading inset to its right edge; with width 300 and inset 16 it fills x 16 to 299.
 */
#pragma once

#include "BrindleUI/Theme/PanelTheme.h"

#include <QPainter>
#include <QWidget>

// A hairline between two rows, starting `leadingInset` from the leading edge.
class SectionDivider final : public QWidget {
public:
    SectionDivider(int leadingInset, PanelTheme theme, QWidget *parent = nullptr)
        : QWidget(parent), leadingInset_(leadingInset), theme_(theme) {
        setObjectName(QStringLiteral("rowDivider"));
        setFixedHeight(1);
    }
    int leadingInset() const { return leadingInset_; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(QRect(leadingInset_, 0, width() - leadingInset_, 1), theme_.divider());
    }

private:
    int leadingInset_;
    PanelTheme theme_;
};
