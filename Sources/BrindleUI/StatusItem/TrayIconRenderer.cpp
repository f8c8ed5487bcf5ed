/*
 * Draws the square tray icons. For each size, layout picks where the number goes and placedNumber
 * scales the number's outline into that box. image then draws the style's glyph (level bar, five
 * cells, filled badge, or nothing) and either paints the number over it or cuts the number out of
 * the badge. Every measure derives from the side in whole pixels, so each size is laid out on its
 * own rather than scaled. images repeats this for the five sizes.
 */
#include "BrindleUI/StatusItem/TrayIconRenderer.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace TrayIconRenderer {

namespace {

constexpr qreal dimAlpha = 0.35; // the empty part of a level bar, unlit cells
// Digits may be narrowed to this share of their width before they lose height: "100" still
// fills the height of a 16-pixel slot, and narrowed further digits stop reading as digits.
constexpr qreal narrowestDigits = 0.5;
constexpr int cellCount = 5;

QColor black(qreal alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }

// Sides 16, 22 and 24 give 1, 32 gives 2, and 48 gives 3.
int margin(int side) { return std::max(1, side / 16); } // room for the tray layer's contrasting edge

// The bar's height: 16 gives 3, 24 gives 5, 32 gives 6, and 48 gives 10, never less than 3.
int gaugeHeight(int side) { return std::max(3, int(std::lround(side * 0.2))); }

QRectF gauge(int side) {
    const int m = margin(side);
    const int height = gaugeHeight(side);
    // The bar runs along the bottom inside the margins; at 16 it is (1, 12, 14, 3).
    return QRectF(m, side - m - height, side - 2 * m, height);
}

QFont numberFont() {
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(100); // outlines, scaled to the slot below
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath outline(const QString &text) {
    QPainterPath path;
    path.addText(0, 0, numberFont(), text);
    return path;
}

// The number's outline scaled so that a digit is as tall as `box`, narrowed where it is too wide,
// and centred in it. "--" takes the digits' scale, so it stays a pair of dashes at mid-height.
QPainterPath placedNumber(const QString &text, const QRectF &box) {
    // Measured once, on first use. The outline of 0 sets the vertical scale and the vertical
    // centre for every text, including --.
    static const QRectF digit = outline(QStringLiteral("0")).boundingRect();
    const QPainterPath path = outline(text);
    const QRectF ink = path.boundingRect();
    qreal scaleY = box.height() / digit.height();
    qreal scaleX = std::min(scaleY, box.width() / ink.width());
    // A number that is too wide gives up height to keep the 0.5 limit: with scaleY 0.1 and room
    // only for scaleX 0.04, scaleY drops to 0.08.
    if (scaleX < scaleY * narrowestDigits) scaleY = scaleX / narrowestDigits;
    QTransform transform;
    // The ink is centred horizontally, but the digit's box sets the vertical centre, so dashes sit
    // at a digit's mid-height.
    transform.translate(box.center().x() - ink.center().x() * scaleX, box.center().y() - digit.center().y() * scaleY);
    transform.scale(scaleX, scaleY);
    return transform.map(path);
}

QPainterPath rounded(const QRectF &rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void drawLevel(QPainter &painter, int side, std::optional<int> percent) {
    const QRectF bar = gauge(side);
    // The body is the bar minus a nub of side / 16 pixels on the right: at 16 the body is 13 wide,
    // and 50 percent fills 6.5 of it.
    const qreal nubWidth = std::max(1, side / 16);
    const QRectF body = bar.adjusted(0, 0, -nubWidth, 0);
    const qreal radius = bar.height() / 3;
    painter.fillPath(rounded(body, radius), black(dimAlpha));
    const qreal nubHeight = std::max(1.0, std::round(bar.height() / 2));
    painter.fillRect(QRectF(body.right(), bar.center().y() - nubHeight / 2, nubWidth, nubHeight), black(dimAlpha));
    if (percent && *percent > 0) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source); // the level replaces the track
        // The clip rounds the level's left end, and also its right end at 100.
        painter.setClipPath(rounded(body, radius));
        painter.fillRect(QRectF(body.left(), body.top(), body.width() * *percent / 100.0, body.height()), black(1));
        painter.restore();
    }
}

void drawCells(QPainter &painter, int side, std::optional<int> percent) {
    const QRectF bar = gauge(side);
    const int gap = std::max(1, side / 22);
    // Cells are whole pixels, and whatever width is left after five cells and four gaps is split
    // to centre them. At 48: bar 42, gap 2, cells 6, used 38, first cell at 3 + 2 = 5.
    const int cellWidth = (int(bar.width()) - (cellCount - 1) * gap) / cellCount;
    const int used = cellCount * cellWidth + (cellCount - 1) * gap;
    const qreal left = bar.left() + (int(bar.width()) - used) / 2;
    // Same rule as the wide segmented battery: one lit cell per started 20 percent.
    const int lit = percent && *percent > 0 ? (*percent + 19) / 20 : 0;
    for (int i = 0; i < cellCount; ++i) {
        const QRectF cell(left + i * (cellWidth + gap), bar.top(), cellWidth, bar.height());
        painter.fillRect(cell, black(i < lit ? 1.0 : dimAlpha));
    }
}

QRectF badge(int side) {
    const int m = margin(side);
    const int nubWidth = std::max(1, int(std::lround(side / 14.0)));
    // The filled badge leaves room on the right for its nub; at 16 the body is (1, 1, 13, 14).
    return QRectF(m, m, side - 2 * m - nubWidth, side - 2 * m);
}

void drawBadge(QPainter &painter, int side) {
    const QRectF body = badge(side);
    painter.fillPath(rounded(body, side / 8.0), black(1));
    // The nub is a third of the side tall, centred, and reaches the right margin: at 16 it is 5
    // tall and 16 - 1 - 14 = 1 wide.
    const qreal nubHeight = std::round(side / 3.0);
    painter.fillRect(QRectF(body.right(), (side - nubHeight) / 2, side - margin(side) - body.right(), nubHeight),
                     black(1));
}

} // namespace

Layout layout(BatteryStyle style, int side) {
    const int m = margin(side);
    switch (style) {
    case BatteryStyle::digits:
        // Digits alone use the whole square inside the margins.
        return {QRectF(m, m, side - 2 * m, side - 2 * m), false};
    case BatteryStyle::embedded: {
        // The inset, side / 12 and at least 1, keeps a rim of badge around the cut-out number.
        const int inset = std::max(1, side / 12);
        return {badge(side).adjusted(inset, inset, -inset, -inset), true};
    }
    case BatteryStyle::native:
    case BatteryStyle::segmented:
        break;
    }
    // For level and cells, the number takes the space above the bar less a gap; at 16 that is (1,
    // 1, 14, 10).
    const int gap = std::max(1, side / 16);
    return {QRectF(m, m, side - 2 * m, side - 2 * m - gaugeHeight(side) - gap), false};
}

QImage image(BatteryStyle style, std::optional<int> remainingPercent, int side) {
    const std::optional<int> percent =
        remainingPercent ? std::optional<int>(std::clamp(*remainingPercent, 0, 100)) : std::nullopt;
    // Drawn at the real pixel size with no device pixel ratio, unlike the wide picture.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const Layout place = layout(style, side);
    // The number has no percent sign, and an unknown value draws --.
    const QPainterPath number = placedNumber(percent ? QString::number(*percent) : QStringLiteral("--"), place.number);
    switch (style) {
    case BatteryStyle::native:
        drawLevel(painter, side, percent);
        break;
    case BatteryStyle::segmented:
        drawCells(painter, side, percent);
        break;
    case BatteryStyle::embedded:
        drawBadge(painter, side);
        break;
    case BatteryStyle::digits:
        break;
    }
    // DestinationOut erases the badge where the number's path falls, so the number shows as
    // transparent holes.
    if (place.numberCutOut) painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(number, black(1));
    return image;
}

QList<QImage> images(BatteryStyle style, std::optional<int> remainingPercent) {
    QList<QImage> result;
    for (const int side : {16, 22, 24, 32, 48})
        result.append(image(style, remainingPercent, side));
    return result;
}

} // namespace TrayIconRenderer
