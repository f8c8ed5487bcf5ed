/*
 * Draws the island's quota rings, the provider accents and marks, and the brand mark.
 * paintQuotaRings draws an outer ring, an optional inner ring inside it, and centred text whose
 * layout depends on which windows exist. Each painting function saves and restores the painter, so
 * callers keep their pen, brush and font.
 */
#include "BrindleUI/Island/IslandPainting.h"

#include "BrindleUI/Island/QuotaRingGeometry.h"
#include "BrindleUI/Theme/Theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace IslandPainting {
namespace {

void paintRing(QPainter &painter, const QuotaRingGeometry &geometry, QPointF origin, double diameter,
               const std::optional<StatusPanelQuotaWindow> &window, QColor color) {
    const QRectF circle = geometry.circle(diameter, origin);
    // The faint track is always drawn in full first, so a ring with no window or with nothing left
    // still shows its outline.
    QPen track(QColor::fromRgbF(1, 1, 1, 0.11), geometry.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(track);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (!window || window->remainingPercent <= 0) return;
    QPen arc(color, geometry.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter.setPen(arc);
    const int span = QuotaRingGeometry::spanAngle16(static_cast<int>(window->remainingPercent));
    // Qt measures spans in sixteenths of a degree, and a negative span runs clockwise. A span of a
    // full clockwise turn or more is drawn as a whole ellipse instead of an arc.
    if (span <= -360 * 16) {
        painter.drawEllipse(circle);
    } else {
        painter.drawArc(circle, QuotaRingGeometry::startAngle16, span);
    }
}

void drawCentred(QPainter &painter, double centreX, double top, double height, const QString &text, const QFont &font,
                 QColor color) {
    painter.setFont(font);
    painter.setPen(color);
    // The text goes in a fixed box 108 wide, centred on centreX. It is centred in that box and is
    // not shortened to fit.
    painter.drawText(QRectF(centreX - 54, top, 108, height), Qt::AlignHCenter | Qt::AlignVCenter, text);
}

} // namespace

QColor accent(QuotaProvider provider) {
    // Claude gets its own colour, and every other provider shares the second one; innerAccent
    // below follows the same rule.
    return provider == QuotaProvider::claude ? QColor::fromRgbF(0.85f, 0.49f, 0.36f)
                                             : QColor::fromRgbF(0.14f, 0.55f, 1.0f);
}

QColor innerAccent(QuotaProvider provider) {
    return provider == QuotaProvider::claude ? QColor::fromRgbF(0.953f, 0.749f, 0.663f)
                                             : QColor::fromRgbF(0.616f, 0.796f, 1.0f);
}

void paintQuotaRings(QPainter &painter, QPointF origin, const std::optional<StatusPanelQuotaWindow> &outer,
                     const std::optional<StatusPanelQuotaWindow> &inner, QColor outerColor, QColor innerColor,
                     const std::function<QString(const StatusPanelQuotaWindow &)> &label) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QuotaRingGeometry geometry;
    paintRing(painter, geometry, origin, geometry.outerDiameter(), outer, outerColor);
    // With no inner window, only the outer ring is drawn. An inner window without an outer one
    // still gets its ring, under the dash.
    if (inner) paintRing(painter, geometry, origin, geometry.innerDiameter(), inner, innerColor);

    const double cx = origin.x() + QuotaRingGeometry::side / 2;
    const double cy = origin.y() + QuotaRingGeometry::side / 2;
    const auto percent = [](const StatusPanelQuotaWindow &w) { return QStringLiteral("%1%").arg(w.remainingPercent); };
    if (!outer) {
        // With no outer window, a dim dash replaces all of the text.
        drawCentred(painter, cx, cy - 15, 30, QStringLiteral("—"), Theme::font(22), QColor::fromRgbF(1, 1, 1, 0.55));
    } else if (!inner) {
        // 22 pt number, 3 pt gap, 10 pt label: about 46 pt of text, centred.
        drawCentred(painter, cx, cy - 23, 30, percent(*outer), Theme::font(22, QFont::DemiBold), Qt::white);
        drawCentred(painter, cx, cy + 9, 14, label(*outer), Theme::font(10), outerColor);
    } else {
        // With both windows, four lines stack from cy - 34 to cy + 28: the outer figures sit above
        // the centre and the inner ones below it.
        drawCentred(painter, cx, cy - 34, 24, percent(*outer), Theme::font(19, QFont::DemiBold), Qt::white);
        drawCentred(painter, cx, cy - 11, 11, label(*outer), Theme::font(9), outerColor);
        drawCentred(painter, cx, cy + 1, 17, percent(*inner), Theme::font(13, QFont::DemiBold), innerColor);
        drawCentred(painter, cx, cy + 17, 11, label(*inner), Theme::font(9), innerColor);
    }
    painter.restore();
}

QString markLetters(QuotaProvider provider) {
    // These are the two letters that paintProviderMark draws in 9-point white inside its square.
    return provider == QuotaProvider::claude ? QStringLiteral("Cl") : QStringLiteral("Cx");
}

void paintProviderMark(QPainter &painter, const QRectF &square, QuotaProvider provider) {
    painter.save();
    painter.setFont(Theme::font(9));
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, markLetters(provider));
    painter.restore();
}

QImage brandMarkImage() {
    // Read once; a missing or unreadable resource gives a null image and the drawn stand-in.
    static const QImage image(QStringLiteral(":/brindle/varnel-mark.png"));
    return image;
}

void paintBrandMark(QPainter &painter, const QRectF &square) {
    if (const QImage image = brandMarkImage(); !image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaled to fit, in its own colours.
        const QSizeF size = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(square.center() - QPointF(size.width(), size.height()) / 2, size), image);
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is inset by 1.5 so that the 1.5-wide pen, which straddles the outline, stays
    // inside the square.
    const QRectF circle = square.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    QPainterPath half;
    half.moveTo(circle.center());
    // Starting from 90° (the top), a positive 180° sweep runs counter-clockwise through the left
    // side, so the filled half is the left one.
    half.arcTo(circle, 90, 180);
    half.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(half);
    painter.restore();
}

} // namespace IslandPainting
