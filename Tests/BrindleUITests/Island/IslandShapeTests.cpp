#include "BrindleUI/Island/IslandShape.h"

#include <gtest/gtest.h>

namespace {

struct ContainsCase {
    double width, height, neckWidth, neckHeight;
    QPointF point;
    bool inside;
};

TEST(IslandShapeTests, PathContainsPointsOfTheOutline) {
    const ContainsCase cases[] = {
        // Collapsed: a rectangle whose bottom corners are rounded with radius 10.
        {200, 32, 200, 32, {1, 31}, false},
        {200, 32, 200, 32, {5, 31}, true},
        {200, 32, 200, 32, {5, 5}, true},
        // Open: neck 320 wide, shoulders 140 each, top flare 20.
        {600, 300, 320, 38, {100, 10}, false},
        {600, 300, 320, 38, {125, 1}, false},
        {600, 300, 320, 38, {300, 10}, true},
        {600, 300, 320, 38, {100, 100}, true},
        {600, 300, 320, 38, {499, 10}, false},
        {600, 300, 320, 38, {2, 298}, false},
    };
    for (const auto &c : cases) {
        const IslandShape shape{c.neckWidth, c.neckHeight};
        EXPECT_EQ(shape.path(QRectF(0, 0, c.width, c.height)).contains(c.point), c.inside)
            << c.width << "x" << c.height << " at " << c.point.x() << "," << c.point.y();
    }
}

TEST(IslandShapeTests, OpenOutlineTopEdgeIsWiderThanTheNeckByTheFlare) {
    const IslandShape shape{320, 38};
    const QRectF bounds = shape.path(QRectF(0, 0, 600, 300)).boundingRect();
    EXPECT_EQ(bounds, QRectF(0, 0, 600, 300));
    const QPainterPath path = shape.path(QRectF(0, 0, 600, 300));
    EXPECT_EQ(path.elementAt(0).x, 120);
    EXPECT_EQ(path.elementAt(1).x, 480);
}

TEST(IslandShapeTests, NarrowShouldersShrinkTheRadiiAndTallNecksAreCut) {
    // side 10: bottom radius 10 + 10 × 10/24 keeps the corner point (1, H-1) outside.
    const IslandShape narrow{320, 32};
    const QPainterPath path = narrow.path(QRectF(0, 0, 340, 100));
    EXPECT_FALSE(path.contains(QPointF(2, 98)));
    EXPECT_TRUE(path.contains(QPointF(15, 98)));
    // A neck taller than the body leaves at most H − bottom radius of neck: the shoulders stay.
    const IslandShape tall{320, 500};
    EXPECT_TRUE(tall.path(QRectF(0, 0, 600, 100)).contains(QPointF(30, 85)));
    // A height below the radius floors the neck at 0 without breaking the path.
    EXPECT_FALSE(tall.path(QRectF(0, 0, 600, 4)).isEmpty());
}

TEST(IslandShapeTests, ContainsShiftsToTheCentredIslandAndRejectsEmptySizes) {
    const IslandShape shape{340, 32};
    const QSizeF window(600, 334);
    const QSizeF collapsed(340, 32);
    EXPECT_TRUE(shape.contains(QPointF(300, 10), window, collapsed));
    EXPECT_FALSE(shape.contains(QPointF(100, 10), window, collapsed)); // beside the narrower island
    EXPECT_FALSE(shape.contains(QPointF(500, 10), window, collapsed));
    EXPECT_FALSE(shape.contains(QPointF(300, 40), window, collapsed)); // below it
    EXPECT_FALSE(shape.contains(QPointF(300, 10), QSizeF(0, 334), collapsed));
    EXPECT_FALSE(shape.contains(QPointF(300, 10), window, QSizeF(340, -1)));
    EXPECT_TRUE(shape.contains(QPointF(100, 100), window, QSizeF(600, 300)));
}

} // namespace
