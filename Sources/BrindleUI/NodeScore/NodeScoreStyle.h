#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

class QWidget;

// The node-score window's fixed dark look: its colours, type sizes and symbols.
namespace NodeScoreStyle {

QColor background();
QColor foreground();
// The foreground at the secondary emphasis.
QColor secondary();
QColor divider();
QColor blue();
QColor orange();
QColor green();
// Blue at 23 %: the shown run's history row and ranking row.
QColor highlight();

// The window's palette: every standard control draws dark.
QPalette palette();
// The system font at `pixelSize`.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// Gives `label`-like widgets the secondary colour.
void makeSecondary(QWidget &widget);

enum class Symbol { play, stop, list, arrowClockwise, trash };
// Drawn with the painter, so that no icon theme is needed.
QIcon icon(Symbol symbol, const QColor &color, int size = 16);

} // namespace NodeScoreStyle
