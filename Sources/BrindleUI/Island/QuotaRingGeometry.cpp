#include "BrindleUI/Island/QuotaRingGeometry.h"

#include <cmath>

QRectF QuotaRingGeometry::circle(double diameter, QPointF origin) const {
    const double inset = (side - diameter) / 2;
    return {origin.x() + inset, origin.y() + inset, diameter, diameter};
}

int QuotaRingGeometry::spanAngle16(int remainingPercent) {
    // Qt counts positive angles counter-clockwise; the ring runs clockwise.
    return -static_cast<int>(std::lround(remainingPercent / 100.0 * 360 * 16));
}
