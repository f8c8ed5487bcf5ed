#include "BrindleCore/InputTools/MouseGestureRecognizer.h"

#include <gtest/gtest.h>

namespace {
using Direction = MouseGestureDirection;

// Drives a recognizer as the gesture tap does: points before activation only ask whether to start.
class Drag {
public:
    explicit Drag(MouseGesturePoint start) : recognizer_(start), at_(start) {}

    // Moves in `steps` equal steps of (dx, dy); returns the index of the step at which the number of
    // strokes first grew, or -1.
    int move(double dx, double dy, int steps) {
        const qsizetype before = recognizer_.directions().size();
        int grewAt = -1;
        for (int i = 1; i <= steps; ++i) {
            at_ = MouseGesturePoint{at_.x + dx, at_.y + dy};
            if (!recognizing_) {
                if (!recognizer_.update(at_, false)) continue;
                recognizing_ = true;
            }
            EXPECT_TRUE(recognizer_.update(at_, true));
            if (grewAt < 0 && recognizer_.directions().size() > before) grewAt = i;
        }
        return grewAt;
    }

    const QList<Direction> &directions() const { return recognizer_.directions(); }
    bool isRecognizing() const { return recognizing_; }

private:
    MouseGestureRecognizer recognizer_;
    MouseGesturePoint at_;
    bool recognizing_ = false;
};
} // namespace

TEST(MouseGestureDirectionTests, DirectionOfADisplacement) {
    struct Case {
        double dx, dy;
        Direction direction;
    };
    const Case cases[] = {
        {10, 4.1, Direction::right}, {10, 4.15, Direction::downRight}, {10, -24.14, Direction::upRight},
        {10, -24.15, Direction::up}, {0, -5, Direction::up},           {0, 0, Direction::down},
        {-3, -3, Direction::upLeft}, {-3, 3, Direction::downLeft},     {-10, 1, Direction::left},
        {1, 10, Direction::down},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(MouseGestureDirections::direction(c.dx, c.dy), c.direction);
    }
    for (Direction d : MouseGestureDirections::allCases)
        EXPECT_EQ(MouseGestureDirections::fromRawValue(MouseGestureDirections::toRawValue(d)), d);
    EXPECT_EQ(MouseGestureDirections::fromRawValue("u"), std::nullopt);
    EXPECT_EQ(MouseGestureDirections::symbol(Direction::right), QString::fromUtf8("\u27A1\uFE0F"));
}

TEST(MouseGestureRecognizerTests, EachStraightDragGivesOneStroke) {
    struct Case {
        double dx, dy;
        Direction direction;
    };
    const Case cases[] = {
        {0, -1, Direction::up},       {0, 1, Direction::down},      {-1, 0, Direction::left},
        {1, 0, Direction::right},     {-1, -1, Direction::upLeft},  {1, -1, Direction::upRight},
        {-1, 1, Direction::downLeft}, {1, 1, Direction::downRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(MouseGestureDirections::toRawValue(c.direction).toStdString());
        Drag drag({500, 500});
        drag.move(c.dx, c.dy, 80);
        EXPECT_EQ(drag.directions(), QList<Direction>{c.direction});
    }
}

TEST(MouseGestureRecognizerTests, StraightStrokeAtThirtyPointsDiagonalAfterFortyOfPath) {
    MouseGestureRecognizer recognizer({100, 100});
    EXPECT_FALSE(recognizer.update({109.9, 100}, false));
    EXPECT_TRUE(recognizer.update({110, 100}, false));
    EXPECT_TRUE(recognizer.directions().isEmpty()); // asking changes nothing

    Drag right({100, 100});
    EXPECT_EQ(right.move(1, 0, 60), 30); // recorded at the first point 30 to the right
    EXPECT_EQ(right.move(1, 0, 60), -1); // more of the same records nothing

    Drag diagonal({100, 100});
    const int step = diagonal.move(1, 1, 60);
    // 30 points from the start after 22 steps, but the path must run 40 in that heading first.
    EXPECT_EQ(step, 29);
    EXPECT_EQ(diagonal.directions(), QList<Direction>{Direction::downRight});
}

TEST(MouseGestureRecognizerTests, TwoStrokesAndNoThird) {
    Drag drag({100, 100});
    EXPECT_EQ(drag.move(1, 0, 30), 30);
    EXPECT_EQ(drag.directions(), QList<Direction>{Direction::right});
    // The second stroke counts from where the first was recorded.
    EXPECT_EQ(drag.move(0, 1, 60), 30);
    EXPECT_EQ(drag.directions(), (QList<Direction>{Direction::right, Direction::down}));
    drag.move(-1, 0, 80);
    drag.move(0, -1, 80);
    EXPECT_EQ(drag.directions(), (QList<Direction>{Direction::right, Direction::down}));

    // A short wobble under ten points never starts recognising.
    Drag wobble({100, 100});
    wobble.move(1, 0, 9);
    wobble.move(-1, 0, 9);
    EXPECT_FALSE(wobble.isRecognizing());
    EXPECT_TRUE(wobble.directions().isEmpty());
}

TEST(MouseGestureRecognizerTests, SlightlySlantedDragStaysStraight) {
    Drag drag({100, 100});
    drag.move(1, 0.3, 100); // ratio 0.3, under tan 22.5°
    EXPECT_EQ(drag.directions(), QList<Direction>{Direction::right});
}
