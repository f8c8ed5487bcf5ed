/*
 * Turns template pictures, whose alpha alone carries the shape, into coloured tray icons. tinted
 * repaints every pixel in one colour; onPanel picks light or dark ink from the panel's lightness
 * and surrounds it with a rim of the opposite colour.
 */
#include "Platform/StatusItem/TemplateImage.h"

#include <algorithm>

namespace TemplateImage {

QImage tinted(const QImage &templateImage, const QColor &tint) {
    QImage image = templateImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(tint.red(), tint.green(), tint.blue(), qAlpha(line[x]));
    }
    return image;
}

QImage onPanel(const QImage &templateImage, const QColor &panel) {
    // A panel with lightness 0.3 counts as dark and gets near-white ink with a near-black rim;
    // exactly 0.5 counts as light.
    const bool darkPanel = panel.lightnessF() < 0.5;
    const QColor ink = darkPanel ? QColor(245, 245, 245) : QColor(20, 20, 20);
    const QColor rim = darkPanel ? QColor(20, 20, 20) : QColor(245, 245, 245);
    const QImage source = templateImage.convertToFormat(QImage::Format_ARGB32);
    QImage image(source.size(), QImage::Format_ARGB32);
    // The ratio is copied so a high-density template still draws at its logical size.
    image.setDevicePixelRatio(source.devicePixelRatio());
    const int width = source.width(), height = source.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qreal inkAlpha = qAlpha(source.pixel(x, y)) / 255.0;
            int around = 0; // the rim: the strongest ink among the neighbours
            // The 3×3 window includes the pixel itself, so around is never below the pixel's own
            // ink alpha; neighbours outside the image are skipped.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height)
                        around = std::max(around, qAlpha(source.pixel(x + dx, y + dy)));
            // The rim fills only what the ink leaves uncovered. Ink alpha 0.25 next to a fully
            // opaque neighbour gives a rim of 0.75 and a total alpha of 1.0.
            const qreal rimAlpha = around / 255.0 * (1 - inkAlpha);
            const qreal alpha = inkAlpha + rimAlpha;
            // Pixels with no ink nearby stay fully transparent, which also keeps mix from dividing
            // by zero.
            if (alpha <= 0) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            // Weights ink and rim by their alphas and divides by the total, giving straight
            // colour. With 0.25 ink of 245 and 0.75 rim of 20: (61.25 + 15) / 1.0 rounds to 76.
            const auto mix = [&](int inkPart, int rimPart) {
                return qRound((inkPart * inkAlpha + rimPart * rimAlpha) / alpha);
            };
            line[x] = qRgba(mix(ink.red(), rim.red()), mix(ink.green(), rim.green()), mix(ink.blue(), rim.blue()),
                            qRound(alpha * 255));
        }
    }
    return image;
}

} // namespace TemplateImage
