/*
 * Makes the blank canvas both logo renderers paint on: a transparent square of 17 logical pixels
 * at the status renderer's ratio (34 x 34 physical), handed to the callback with antialiasing on.
 */
#include "BrindleUI/StatusItem/LogoArtwork.h"

#include "BrindleUI/StatusItem/BatteryStatusRenderer.h"

namespace LogoArtwork {

QImage draw(const std::function<void(QPainter &)> &paint) {
    const qreal ratio = BatteryStatusRenderer::devicePixelRatio;
    QImage image(qRound(side * ratio), qRound(side * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

} // namespace LogoArtwork
