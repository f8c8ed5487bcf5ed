#include "Platform/StatusItem/TemplateImage.h"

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

} // namespace TemplateImage
