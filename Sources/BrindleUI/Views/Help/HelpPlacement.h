#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <optional>

// Where a help bubble goes, in screen coordinates with y growing downwards. Pure.
namespace HelpPlacement {
inline constexpr int margin = 4;
inline constexpr int plainGap = 6;
inline constexpr int cardGapBelowPointer = 12;
inline constexpr int cardGapAbovePointer = 20;
inline constexpr int wrapWidth = 296;

// The bubble around a text measured inside a box `wrapWidth` wide: the text is given 4 more
// pixels each way, at least 32 by 18 and at most 300 wide, and the bubble 8 on each side and 5
// above and below.
QSize plainSurfaceSize(QSizeF measuredText);
QSize plainTextSize(QSizeF measuredText);

// Centred above the anchor, or below it when the top of the bounds is in the way.
QPoint plainPosition(QSize surface, QRect anchor, QRect bounds);
// The reset-time card hangs 12 below the pointer, or stands 20 above it near the bottom.
QPoint resetCardPosition(QSize surface, QPoint pointer, QRect bounds);
// Kept `margin` inside the bounds; when it does not fit, the left and the top edge win.
QPoint clamped(QPoint position, QSize surface, QRect bounds);

struct Screen {
    QRect geometry;
    QRect available;
};
// The available area of the first screen holding the pointer, else of the control's screen,
// else the anchor itself, so that placing never fails.
QRect bounds(std::optional<QPoint> pointer, const QList<Screen> &screens, std::optional<QRect> controlScreen,
             QRect anchor);
} // namespace HelpPlacement
