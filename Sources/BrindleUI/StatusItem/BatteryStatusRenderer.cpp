/*
 * Builds the tray item's wide status picture and its spoken label from a style, a percentage, an
 * identity mode and an optional countdown. presentation clamps the percentage and asks
 * batteryImage for the battery alone. It measures each text part with the pinned fonts to size the
 * canvas, then draws identity, battery, percentage and countdown left to right, each centred
 * vertically in the fixed height. The shape helpers share one rule: rectangles are given from the
 * canvas's bottom-left and turned into painter coordinates by fromBottomLeft. The square tray
 * icons come from TrayIconRenderer and travel in the same result.
 */
#include "BrindleUI/StatusItem/BatteryStatusRenderer.h"

#include "BrindleUI/StatusItem/ClaudeLogoRenderer.h"
#include "BrindleUI/StatusItem/OpenAILogoRenderer.h"
#include "BrindleUI/StatusItem/TrayIconRenderer.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Alphas for the parts of the picture; the low dim-segment value keeps unlit cells visible as
// faint blocks.
constexpr qreal textAlpha = 0.9;
constexpr qreal outlineAlpha = 0.78;
constexpr qreal levelAlpha = 0.82;
constexpr qreal badgeFillAlpha = 0.16;
constexpr qreal litSegmentAlpha = 0.84;
constexpr qreal dimSegmentAlpha = 0.14;
// The logo square matches LogoArtwork's 17-pixel side; spacing is the gap between neighbouring
// parts.
constexpr int logoSide = 17;
constexpr int spacing = 4;

QColor black(qreal alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }

// A transparent canvas of `width` x `height` logical pixels at the renderer's pixel ratio.
QImage canvas(int width, int height) {
    // Width 36 and height 16 at ratio 2 give a 72 x 32 image; qRound turns each product into whole
    // pixels.
    const qreal ratio = BatteryStatusRenderer::devicePixelRatio;
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Turns a rectangle given from the bottom-left of a canvas `height` tall into painter coordinates.
QRectF fromBottomLeft(qreal x, qreal y, qreal width, qreal height, qreal canvasHeight) {
    // Example: the native outline (1.75, 1.75, 29.5, 12.5) on a canvas 16 tall has its top at 16 -
    // 1.75 - 12.5 = 1.75.
    return QRectF(x, canvasHeight - y - height, width, height);
}

QPainterPath roundedRect(const QRectF &rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void strokeRounded(QPainter &painter, const QRectF &rect, qreal radius, qreal lineWidth, qreal alpha) {
    painter.strokePath(roundedRect(rect, radius), QPen(black(alpha), lineWidth));
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, qreal alpha) {
    painter.fillPath(roundedRect(rect, radius), black(alpha));
}

struct TextSize {
    qreal width;
    qreal height;
};

TextSize measure(const QString &text, const QFont &font) {
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// Draws `text` with the bottom-left of its line box at (x, y), measured from the canvas's bottom.
void drawText(QPainter &painter, const QString &text, const QFont &font, qreal alpha, qreal x, qreal y,
              qreal canvasHeight) {
    const QFontMetricsF metrics(font);
    // The line box's top in painter coordinates; adding the ascent gives the baseline that
    // QPainter::drawText expects.
    const qreal top = canvasHeight - y - metrics.height();
    painter.setFont(font);
    painter.setPen(black(alpha));
    painter.drawText(QPointF(x, top + metrics.ascent()), text);
}

// Only a present value is clamped: 130 becomes 100 and -5 becomes 0. A missing one stays missing,
// so it prints as --.
std::optional<int> clamped(std::optional<int> percent) {
    if (!percent) return std::nullopt;
    return std::clamp(*percent, 0, 100);
}

QString percentText(std::optional<int> percent) {
    // Both the wide picture's percentage and the digits battery use this, so an unknown value
    // reads --% in both places.
    return percent ? QString::number(*percent) + u'%' : QStringLiteral("--%");
}

QImage nativeBattery(std::optional<int> percent) {
    constexpr int width = 36, height = 16;
    QImage image = canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline comes first, then the terminal nub; the level fills the 26.5-wide interior
    // starting at x 3.5.
    strokeRounded(painter, fromBottomLeft(1.75, 1.75, 29.5, 12.5, height), 3, 1.5, outlineAlpha);
    fillRounded(painter, fromBottomLeft(32.75, 5, 2.25, 6, height), 1.25, outlineAlpha);
    // At 0 or unknown no level is drawn, which leaves an empty outline. At 50 the level is 26.5 *
    // 0.5 = 13.25 wide.
    if (percent && *percent > 0) {
        const qreal levelWidth = 26.5 * qreal(*percent) / 100.0;
        fillRounded(painter, fromBottomLeft(3.5, 3.5, levelWidth, 9, height), 1.5, levelAlpha);
    }
    return image;
}

QImage embeddedBattery(std::optional<int> percent) {
    constexpr int width = 34, height = 18;
    QImage image = canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = fromBottomLeft(2, 2, 30, 14, height);
    fillRounded(painter, body, 4, badgeFillAlpha);
    strokeRounded(painter, body, 4, 1.5, outlineAlpha);
    // The badge has no room for a percent sign, so it shows only the bare number or --.
    const QString text = percent ? QString::number(*percent) : QStringLiteral("--");
    const QFont font = BatteryStatusRenderer::monospacedDigitFont(12, QFont::Bold);
    const TextSize size = measure(text, font);
    // The text is centred on the body's centre, (2 + 15, 2 + 7) = (17, 9) from the bottom-left.
    drawText(painter, text, font, textAlpha, 17 - size.width / 2, 9 - size.height / 2, height);
    return image;
}

QImage segmentedBattery(std::optional<int> percent) {
    constexpr int width = 40, height = 16;
    QImage image = canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeRounded(painter, fromBottomLeft(1.75, 1.75, 32.5, 12.5, height), 3, 1.5, outlineAlpha);
    fillRounded(painter, fromBottomLeft(35.75, 5, 2.25, 6, height), 1.25, outlineAlpha);
    // One cell lights per started 20 percent: 1 to 20 lights one, 21 to 40 lights two, and 100
    // lights all five. 0 and unknown light none.
    const int lit = percent && *percent > 0 ? (*percent + 19) / 20 : 0;
    for (int i = 1; i <= 5; ++i) {
        // Cells are 5 wide on a step of 6, running from 3.5 to 32.5, inside the outline that ends
        // at 34.25.
        const qreal x = 3.5 + 6 * (i - 1);
        fillRounded(painter, fromBottomLeft(x, 3.5, 5, 9, height), 1, i <= lit ? litSegmentAlpha : dimSegmentAlpha);
    }
    return image;
}

QImage digitsBattery(std::optional<int> percent) {
    constexpr int width = 38, height = 18;
    QImage image = canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = percentText(percent);
    const QFont font = BatteryStatusRenderer::monospacedDigitFont(13, QFont::Medium);
    const TextSize size = measure(text, font);
    // Flooring puts the text's corner on a whole logical pixel.
    drawText(painter, text, font, textAlpha, std::floor((width - size.width) / 2),
             std::floor((height - size.height) / 2), height);
    return image;
}

QImage batteryImage(BatteryStyle style, std::optional<int> percent) {
    switch (style) {
    case BatteryStyle::native:
        return nativeBattery(percent);
    case BatteryStyle::embedded:
        return embeddedBattery(percent);
    case BatteryStyle::segmented:
        return segmentedBattery(percent);
    case BatteryStyle::digits:
        return digitsBattery(percent);
    }
    // Reached only when style holds a value outside the four enumerators; the native battery is
    // the fallback.
    return nativeBattery(percent);
}

// Sizes in logical pixels: a battery 72 pixels wide at ratio 2 counts as 36.
qreal logicalHeight(const QImage &image) { return image.height() / image.devicePixelRatio(); }
qreal logicalWidth(const QImage &image) { return image.width() / image.devicePixelRatio(); }

// The start of the spoken label. For 50 in English it is the name followed by " quota remaining
// 50%"; an unknown value says the remaining quota is unknown.
QString baseLabel(const QString &name, std::optional<int> percent, bool english) {
    if (!percent)
        return name + (english ? QStringLiteral(" quota remaining unknown") : QStringLiteral(" 剩余额度未知"));
    return name + (english ? QStringLiteral(" quota remaining ") : QStringLiteral(" 剩余额度 ")) +
           QString::number(*percent) + u'%';
}

// Describes what the picture shows to the left of the battery. The logo clause names the mark that
// is drawn, which is chosen by provider, not the provider's title.
QString identityClause(StatusIdentityMode mode, const QString &name, QuotaProvider provider, bool english) {
    switch (mode) {
    case StatusIdentityMode::text:
        return english ? QStringLiteral(", showing ") + name + QStringLiteral(" text")
                       : QStringLiteral("，显示 ") + name + QStringLiteral(" 文字");
    case StatusIdentityMode::logo: {
        const QString mark = provider == QuotaProvider::codex ? QStringLiteral("OpenAI") : QStringLiteral("Claude");
        return english ? QStringLiteral(", showing ") + mark + QStringLiteral(" logo")
                       : QStringLiteral("，显示 ") + mark + QStringLiteral(" Logo");
    }
    case StatusIdentityMode::hidden:
        return english ? QStringLiteral(", identity hidden") : QStringLiteral("，不显示标识");
    }
    // Reached only for a mode outside the three enumerators, which adds no clause.
    return QString();
}

} // namespace

QFont BatteryStatusRenderer::menuBarFont() {
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(13);
    // Unhinted outlines scale linearly, so the measured widths hold at every pixel ratio.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont BatteryStatusRenderer::monospacedDigitFont(int pixelSize, QFont::Weight weight) {
    // Noto Sans sets its digits on one width by default.
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

StatusPresentation BatteryStatusRenderer::presentation(BatteryStyle style, std::optional<int> remainingPercent,
                                                       StatusIdentityMode identityMode,
                                                       const std::optional<QString> &compactReset,
                                                       QuotaProvider provider, AppLanguage language) const {
    // Clamped once here, so the battery, the label and the tray icons all see the same value.
    const std::optional<int> percent = clamped(remainingPercent);
    const bool english = language == AppLanguage::english;
    const QString name = QuotaProviders::title(provider);
    const QFont font = menuBarFont();

    const QImage battery = batteryImage(style, percent);
    // The embedded and digits styles already carry the number inside the battery, so only native
    // and segmented get a percentage beside it.
    const bool drawsPercentage = style == BatteryStyle::native || style == BatteryStyle::segmented;
    const QString percentage = percentText(percent);

    int identityPart = 0;
    // Each part's width includes the one spacing that separates it from its neighbour: after the
    // identity, and before the percentage and the countdown. Text widths are rounded up so no
    // glyph is clipped.
    if (identityMode == StatusIdentityMode::text) identityPart = int(std::ceil(measure(name, font).width)) + spacing;
    if (identityMode == StatusIdentityMode::logo) identityPart = logoSide + spacing;
    const int percentagePart = drawsPercentage ? spacing + int(std::ceil(measure(percentage, font).width)) : 0;
    const int countdownPart = compactReset ? spacing + int(std::ceil(measure(*compactReset, font).width)) : 0;
    // There is one pixel of margin on each side. Example: a logo, the native battery, a 25-wide
    // percentage and no countdown give 1 + 21 + 36 + 29 + 0 + 1 = 88.
    const int width = 1 + identityPart + int(std::ceil(logicalWidth(battery))) + percentagePart + countdownPart + 1;

    QImage image = canvas(width, imageHeight);
    {
        // The painter is scoped so that it ends before the image is copied into the result.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Returns the bottom offset that centres content of a given height in 18 pixels, floored
        // to a whole pixel: 16 tall gives 1, and 18 tall gives 0.
        const auto centredY = [](qreal contentHeight) { return std::floor((imageHeight - contentHeight) / 2); };
        qreal x = 1;
        if (identityMode == StatusIdentityMode::text) {
            drawText(painter, name, font, textAlpha, x, centredY(measure(name, font).height), imageHeight);
            x += identityPart;
        } else if (identityMode == StatusIdentityMode::logo) {
            const QImage logo =
                provider == QuotaProvider::codex ? OpenAILogoRenderer::image() : ClaudeLogoRenderer::image();
            // The logo's 17-pixel square sits at bottom offset floor(0.5) = 0, so its top is 18 -
            // 0 - 17 = 1.
            const QRectF target = fromBottomLeft(x, centredY(logoSide), logoSide, logoSide, imageHeight);
            painter.drawImage(target.topLeft(), logo);
            x += identityPart;
        }
        const qreal batteryHeight = logicalHeight(battery);
        // Turns the bottom offset back into a top edge: the native battery, 16 tall, is drawn at y
        // = 18 - 1 - 16 = 1.
        painter.drawImage(QPointF(x, imageHeight - centredY(batteryHeight) - batteryHeight), battery);
        x += logicalWidth(battery);
        if (drawsPercentage) {
            drawText(painter, percentage, font, textAlpha, x + spacing, centredY(measure(percentage, font).height),
                     imageHeight);
            // percentagePart covers the leading spacing and the text, so the countdown again
            // starts one spacing after the percentage.
            x += percentagePart;
        }
        if (compactReset) {
            drawText(painter, *compactReset, font, textAlpha, x + spacing,
                     centredY(measure(*compactReset, font).height), imageHeight);
        }
    }

    // The label runs in a fixed order: the remaining quota, then the countdown, then the identity
    // clause.
    QString label = baseLabel(name, percent, english);
    if (compactReset)
        label += (english ? QStringLiteral(", next reset ") : QStringLiteral("，下次重置 ")) + *compactReset;
    label += identityClause(identityMode, name, provider, english);
    // The tray icons are drawn from the clamped percent at each tray size, not cut from the wide
    // picture.
    return StatusPresentation{image, battery, label, TrayIconRenderer::images(style, percent)};
}

StatusPresentation BatteryStatusRenderer::presentation(BatteryStyle style, std::optional<int> remainingPercent,
                                                       bool showsCodexLabel, QuotaProvider provider,
                                                       AppLanguage language) const {
    // Maps the flag to text or hidden identity with no countdown. It then replaces the label with
    // the remaining-quota part alone, dropping the identity clause that the full form appends.
    StatusPresentation result =
        presentation(style, remainingPercent, showsCodexLabel ? StatusIdentityMode::text : StatusIdentityMode::hidden,
                     std::nullopt, provider, language);
    result.accessibilityLabel =
        baseLabel(QuotaProviders::title(provider), clamped(remainingPercent), language == AppLanguage::english);
    return result;
}
