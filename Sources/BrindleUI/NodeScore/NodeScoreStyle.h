#pragma once

class QWidget;

// The node-score window's widget helper, over its colours in `Theme::NodeScore`.
namespace NodeScoreStyle {

// Gives `label`-like widgets the secondary colour.
void makeSecondary(QWidget &widget);

} // namespace NodeScoreStyle
