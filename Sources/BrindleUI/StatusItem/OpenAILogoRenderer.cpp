#include "BrindleUI/StatusItem/OpenAILogoRenderer.h"

#include "BrindleUI/StatusItem/LogoArtwork.h"

#include <QPainterPath>
#include <QPen>
#include <QTransform>

namespace OpenAILogoRenderer {

namespace {
// The artwork's box; the mark is drawn 15 wide and as tall as this ratio makes it (about 14.87).
constexpr qreal artworkWidth = 100.0;
constexpr qreal artworkHeight = 99.13;

// Six rounded links turned by 60 degrees each about the centre, which interlace into a
// hexagonal knot; outlines only, in the box's coordinates centred on the origin.
QPainterPath knot() {
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        QPainterPath link;
        link.addRoundedRect(QRectF(-25, 13, 50, 24), 12, 12);
        path.addPath(QTransform().rotate(i * 60.0).map(link));
    }
    return path;
}
} // namespace

QImage image() {
    return LogoArtwork::draw([](QPainter &painter) {
        const qreal scale = 15.0 / artworkWidth;
        const qreal height = artworkHeight * scale;
        painter.translate(1 + 7.5, (LogoArtwork::side - height) / 2 + height / 2);
        painter.scale(scale, scale);
        QPen pen(Qt::black, 7);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(knot(), pen);
    });
}

} // namespace OpenAILogoRenderer
