/*
 * Checks symbol drawing by rendering each symbol at device pixel ratio 2 into a transparent image
 * and counting pixels with alpha over 128. It checks that every symbol leaves ink and grows with
 * the requested size, and that a disabled button icon fades to about 35% alpha.
 */
#include "BrindleUI/Theme/Symbols.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// How many pixels of a 2× picture of the symbol carry ink.
int inked(Symbol symbol, qreal size) {
    // The image is size × 4 pixels, which is size × 2 logical units at ratio 2, matching the
    // drawing rect.
    QImage image(int(size * 4), int(size * 4), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::draw(painter, symbol, QRectF(0, 0, size * 2, size * 2), size, Qt::white);
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

} // namespace

TEST(SymbolsTests, EverySymbolDrawsInkInsideItsBox) {
    // Casts each int from 0 through rectangleThreeGroup to a Symbol.
    for (int i = 0; i <= int(Symbol::rectangleThreeGroup); ++i) {
        SCOPED_TRACE(i);
        const int small = inked(Symbol(i), 12);
        EXPECT_GT(small, 20) << "a symbol that draws nothing, or only a speck";
        // It scales with the size asked for rather than keeping a fixed drawing.
        EXPECT_GT(inked(Symbol(i), 24), small * 2);
    }
}

TEST(SymbolsTests, AButtonIconShowsItsSymbolFadedWhileDisabled) {
    const QIcon icon = Symbols::icon(Symbol::stopFill, Qt::white, 12);
    const auto strongestInk = [&](QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(12, 12), 2.0, mode).toImage();
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        return strongest;
    };
    EXPECT_EQ(strongestInk(QIcon::Normal), 255);
    // 0.35 × 255 is 89.25, so the strongest disabled alpha must fall within 87–92.
    EXPECT_NEAR(strongestInk(QIcon::Disabled), 0.35 * 255, 3);
}
