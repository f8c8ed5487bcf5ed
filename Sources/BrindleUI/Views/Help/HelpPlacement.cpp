/*
 * Turns a measured text into bubble sizes, picks screen positions for plain bubbles and reset
 * cards, and passes each position through clamped within the area that bounds chooses.
 */
#include "BrindleUI/Views/Help/HelpPlacement.h"

#include <algorithm>
#include <cmath>

namespace HelpPlacement {

QSize plainTextSize(QSizeF measuredText) {
    // Example: text measured 100.3 by 15.2 gives 101+4 = 105 wide (within 32 to 300) and 16+4 = 20
    // high (over 18), so the bubble is 121 by 30.
    const int width = std::min(std::max(int(std::ceil(measuredText.width())) + 4, 32), 300);
    const int height = std::max(int(std::ceil(measuredText.height())) + 4, 18);
    return {width, height};
}

QSize plainSurfaceSize(QSizeF measuredText) { return plainTextSize(measuredText) + QSize(16, 10); }

QPoint plainPosition(QSize surface, QRect anchor, QRect bounds) {
    // Example: a 121 by 30 bubble over the anchor (100, 200, 40 by 20) gets x = 100+20-60 = 60 and
    // y = 200-6-30 = 164; with bounds starting at y 180 it moves below, to 200+20+6 = 226.
    const int x = anchor.x() + anchor.width() / 2 - surface.width() / 2;
    int y = anchor.y() - plainGap - surface.height();
    if (y < bounds.y()) y = anchor.y() + anchor.height() + plainGap;
    return clamped({x, y}, surface, bounds);
}

QPoint resetCardPosition(QSize surface, QPoint pointer, QRect bounds) {
    int y = pointer.y() + cardGapBelowPointer;
    // Example: pointer at y 1000, bounds 0 to 1040, card 90 high: 1012+90 passes 1036, so y
    // becomes 1000-20-90 = 890.
    if (y + surface.height() > bounds.y() + bounds.height() - margin)
        y = pointer.y() - cardGapAbovePointer - surface.height();
    return clamped({pointer.x(), y}, surface, bounds);
}

QPoint clamped(QPoint position, QSize surface, QRect bounds) {
    const int right = bounds.x() + bounds.width();
    const int bottom = bounds.y() + bounds.height();
    const int x = std::max(bounds.x() + margin, std::min(right - surface.width() - margin, position.x()));
    const int y = std::max(bounds.y() + margin, std::min(bottom - surface.height() - margin, position.y()));
    return {x, y};
}

QRect bounds(std::optional<QPoint> pointer, const QList<Screen> &screens, std::optional<QRect> controlScreen,
             QRect anchor) {
    if (pointer)
        for (const Screen &screen : screens)
            if (screen.geometry.contains(*pointer)) return screen.available;
    if (controlScreen) return *controlScreen;
    return anchor;
}

} // namespace HelpPlacement
