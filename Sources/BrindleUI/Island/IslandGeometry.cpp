/*
 * Turns a screen's width and its optional notch figures into the island's sizes, then places the
 * island's window and sizes the open card.
 */
#include "BrindleUI/Island/IslandGeometry.h"

#include <algorithm>
#include <cmath>

IslandGeometry IslandGeometry::forScreen(double screenWidth, double topInset, std::optional<double> cutoutLeftEnd,
                                         std::optional<double> cutoutRightStart) {
    IslandGeometry geometry;
    geometry.neckHeight = std::max(topInset, 28.0);
    geometry.cutoutWidth =
        (cutoutLeftEnd && cutoutRightStart && topInset > 0) ? std::max(*cutoutRightStart - *cutoutLeftEnd, 0.0) : 120.0;
    geometry.neckWidth = std::max(geometry.cutoutWidth + 120, 240.0);
    geometry.panelWidth = std::min(screenWidth - 32, maximumPanelWidth);
    return geometry;
}

QRect IslandGeometry::windowFrame(const QRect &screen) const {
    const double height = neckHeight + bodyRoom;
    // On a 1920-wide screen at x = 0, the 600-wide window starts at 660 and is 28 + 302 = 330
    // tall.
    const double x = screen.x() + screen.width() / 2.0 - panelWidth / 2;
    return QRect(int(std::lround(x)), screen.y(), int(std::lround(panelWidth)), int(std::lround(height)));
}

double IslandGeometry::openHeight(qsizetype rows, double quotaHeight) const {
    const double content =
        rows == 0 ? std::max(quotaHeight, 62.0) : std::max(double(std::min<qsizetype>(rows, 6)) * 34 + 34, quotaHeight);
    return neckHeight + content + 40 + 16;
}
