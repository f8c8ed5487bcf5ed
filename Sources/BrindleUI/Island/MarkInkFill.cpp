/*
 * Converts the image to ARGB32 and finds the bounding box of pixels whose alpha is at least 25. It
 * divides that box's longer side by the image's longer side.
 */
#include "BrindleUI/Island/MarkInkFill.h"

#include <algorithm>

double markInkFill(const QImage &image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return 1;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 25) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // maxX stays -1 only when no pixel reached the alpha threshold.
    if (maxX < 0) return 1;
    // For example, a 100×80 image whose ink spans 60×70 gives 70 / 100 = 0.7.
    return static_cast<double>(std::max(maxX - minX + 1, maxY - minY + 1)) / std::max(w, h);
}
