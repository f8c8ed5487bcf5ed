/*
 * Sets the secondary theme colour as WindowText in both the active and the inactive group, so the
 * text keeps its colour when the window loses focus.
 */
#include "BrindleUI/NodeScore/NodeScoreStyle.h"

#include "BrindleUI/Theme/Theme.h"

#include <QWidget>

namespace NodeScoreStyle {

void makeSecondary(QWidget &widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Theme::NodeScore::secondary());
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Theme::NodeScore::secondary());
    widget.setPalette(palette);
}

} // namespace NodeScoreStyle
