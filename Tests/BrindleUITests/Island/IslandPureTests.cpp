/*
 * Checks three pieces that need no clock: IslandPresentation's sizes and its changed signal, the
 * quota rings' circles and arc spans, and markInkFill's share of an image spanned by ink.
 */
#include "BrindleUI/Island/IslandPresentation.h"
#include "BrindleUI/Island/MarkInkFill.h"
#include "BrindleUI/Island/QuotaRingGeometry.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(IslandPresentationTests, IslandSizeFollowsExpandedAndChangesAreAnnounced) {
    IslandPresentation presentation;
    EXPECT_EQ(presentation.islandSize(), QSizeF(340, 32));
    QSignalSpy spy(&presentation, &IslandPresentation::changed);
    presentation.setExpanded(true);
    EXPECT_EQ(presentation.islandSize(), QSizeF(600, 500));
    presentation.setExpanded(true);
    // Setting expanded to the value it already holds emits nothing, so the spy counts one change.
    EXPECT_EQ(spy.count(), 1);
    presentation.setCutoutWidth(-5);
    EXPECT_EQ(presentation.cutoutWidth(), 0);
}

TEST(QuotaRingGeometryTests, CirclesAndArcs) {
    const QuotaRingGeometry rings;
    EXPECT_EQ(rings.outerDiameter(), 102);
    EXPECT_EQ(rings.innerDiameter(), 82);
    EXPECT_EQ(rings.circle(102), QRectF(3, 3, 102, 102));
    EXPECT_EQ(rings.circle(82), QRectF(13, 13, 82, 82));
    const struct {
        int percent;
        int span;
    } cases[] = {{0, 0}, {36, -2074}, {100, -5760}, {40, -2304}};
    for (const auto &c : cases)
        EXPECT_EQ(QuotaRingGeometry::spanAngle16(c.percent), c.span) << c.percent;
}

QImage inkImage(int w, int h, QRect ink, int alpha) {
    // The image starts transparent and gets one block of black ink at the given alpha; QRect's
    // right and bottom are inclusive, so the loops include them.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, alpha));
    return image;
}

TEST(MarkInkFillTests, ShareOfTheImageTheInkSpans) {
    // The expected fills match the share of columns the ink spans: 80/100 here, 1/100 for the
    // single pixel and 10/20 in the 20-wide image.
    EXPECT_DOUBLE_EQ(markInkFill(inkImage(100, 100, QRect(QPoint(10, 20), QPoint(89, 79)), 255)), 0.8);
    // Dividing 13 by the 0.8 fill gives exactly 16.25.
    EXPECT_DOUBLE_EQ(13 / markInkFill(inkImage(100, 100, QRect(QPoint(10, 20), QPoint(89, 79)), 255)), 16.25);
    // Ink at alpha 24 is not counted and, as with the empty QImage, nothing counted gives 1; the
    // single pixel at alpha 25 does count.
    EXPECT_DOUBLE_EQ(markInkFill(inkImage(100, 100, QRect(QPoint(10, 20), QPoint(89, 79)), 24)), 1);
    EXPECT_DOUBLE_EQ(markInkFill(inkImage(100, 100, QRect(QPoint(50, 50), QPoint(50, 50)), 25)), 0.01);
    EXPECT_DOUBLE_EQ(markInkFill(inkImage(20, 10, QRect(QPoint(0, 0), QPoint(9, 9)), 255)), 0.5);
    EXPECT_DOUBLE_EQ(markInkFill(QImage()), 1);
}

} // namespace
