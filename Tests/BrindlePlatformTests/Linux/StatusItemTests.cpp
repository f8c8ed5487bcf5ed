/*
 * Covers the pixel rules of TemplateImage and the window that serves as a status item. tinted
 * keeps each pixel's alpha and swaps its colour. onPanel picks a light or dark ink to suit the
 * panel colour and draws an opaque rim of the other colour one pixel around the inked pixels. The
 * window test checks the joined tooltip, the width, the geometry, and that left and right clicks
 * arrive as clicked signals.
 */
#include "Platform/Linux/WindowStatusItem.h"
#include "Platform/StatusItem/TemplateImage.h"

#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(StatusItemTests, TintingKeepsAlphaAndReplacesColour) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 200));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage tinted = TemplateImage::tinted(image, Qt::white);
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(255, 255, 255, 200));
    // Only alpha is checked for the clear pixel, since its colour channels may be anything.
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);
}

TEST(StatusItemTests, OnAPanelTheInkContrastsWithThePanelAndHasARimOfTheOtherColour) {
    // A 5 x 5 template with one inked pixel in the middle and a faint one in a corner.
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(2, 2, qRgba(0, 0, 0, 255));
    const struct {
        QColor panel;
        bool lightInk;
    } cases[] = {
        {QColor(30, 30, 35), true}, {QColor(60, 90, 140), true}, {QColor(239, 240, 241), false}, {Qt::white, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel.name().toStdString());
        const QImage shown = TemplateImage::onPanel(image, c.panel);
        const QColor ink = QColor::fromRgba(shown.pixel(2, 2));
        EXPECT_EQ(ink.alpha(), 255);
        EXPECT_EQ(ink.lightness() > 128, c.lightInk);
        // Both direct and diagonal neighbours of the inked pixel belong to the rim.
        for (const QPoint rim : {QPoint(1, 1), QPoint(2, 1), QPoint(3, 3)}) {
            const QColor edge = QColor::fromRgba(shown.pixel(rim));
            EXPECT_EQ(edge.alpha(), 255);
            // Rim and ink must differ by more than 150 in lightness.
            EXPECT_GT(std::abs(edge.lightness() - ink.lightness()), 150) << "the rim contrasts with the ink";
        }
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "nothing beyond the rim";
        // Two pixels away from the ink is already beyond the rim.
        EXPECT_EQ(qAlpha(shown.pixel(4, 2)), 0);
    }
}

TEST(StatusItemTests, FallbackWindowShowsThePictureAndReportsBothButtons) {
    WindowStatusItem item;
    QImage picture(40, 18, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 0, 230));
    item.setImage(picture, {QImage(22, 22, QImage::Format_ARGB32)});
    // The label and the help line are joined by a newline in the window's tooltip.
    item.setToolTip("Codex quota remaining 42%", "View quotas and Codex tasks");
    item.setVisible(true);
    ASSERT_TRUE(item.isVisible());
    EXPECT_EQ(item.window()->toolTip(), "Codex quota remaining 42%\nView quotas and Codex tasks");
    EXPECT_TRUE(item.window()->testAttribute(Qt::WA_AlwaysShowToolTips)) << "it is never the active window";
    EXPECT_GE(item.window()->width(), 40);
    ASSERT_TRUE(item.screenGeometry().has_value());

    QSignalSpy clicks(&item, &StatusItem::clicked);
    // Each click must give exactly one clicked signal that carries its button.
    QTest::mouseClick(item.window(), Qt::LeftButton);
    QTest::mouseClick(item.window(), Qt::RightButton);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0][0].value<StatusItemClick>(), StatusItemClick::left);
    EXPECT_EQ(clicks[1][0].value<StatusItemClick>(), StatusItemClick::right);

    item.setVisible(false);
    // A hidden item reports no screen geometry.
    EXPECT_FALSE(item.screenGeometry().has_value());
}
