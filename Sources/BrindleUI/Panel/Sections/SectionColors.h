#pragma once

#include "BrindleUI/Theme/PanelTheme.h"

#include <QColor>

// The status colours of the lists, in the panel's light and dark forms.
namespace SectionColors {
inline QColor green(const PanelTheme &theme) { return theme.dark ? QColor(48, 209, 88) : QColor(52, 199, 89); }
inline QColor red(const PanelTheme &theme) { return theme.dark ? QColor(255, 69, 58) : QColor(255, 59, 48); }
// `color` with its alpha multiplied by `opacity`.
inline QColor faded(QColor color, qreal opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
} // namespace SectionColors
