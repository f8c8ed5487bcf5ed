#pragma once

#include <QColor>
#include <QIcon>

class QWidget;

// The node-score window's widget helper and symbols, over its colours in `Theme::NodeScore`.
namespace NodeScoreStyle {

// Gives `label`-like widgets the secondary colour.
void makeSecondary(QWidget &widget);

enum class Symbol { play, stop, list, arrowClockwise, trash };
// Drawn with the painter, so that no icon theme is needed.
QIcon icon(Symbol symbol, const QColor &color, int size = 16);

} // namespace NodeScoreStyle
