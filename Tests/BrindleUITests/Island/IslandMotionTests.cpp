/*
 * Checks MotionCurve timing and IslandPresentation's animated state, with time moved by hand
 * through a ManualScheduler. The first test puts every curve kind through the same rules: it is at
 * 0 when its delay ends, lands exactly on 1 at totalTime and stays there, and sits strictly
 * between the two at 30% of its moving span. The second test takes one presentation through an
 * opening, a reversed closing and immediate changes, reading the shown size, the ear and content
 * values, and the count of live timers after each advance. The third test builds a presentation
 * with no scheduler, so every change lands at once.
 */
#include "BrindleUI/Island/IslandPresentation.h"
#include "BrindleUI/Island/MotionCurve.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

TEST(IslandMotionTests, CurvesStartAtZeroEndExactlyOnOneAndKeepTheirCharacter) {
    const MotionCurve open = MotionCurve::spring(0.4, 0.9);
    const MotionCurve close = MotionCurve::spring(0.32, 1.0);
    struct Case {
        const char *name;
        MotionCurve curve;
        // Expected total time, checked only to within 0.1 s, so the springs' settle time is not
        // pinned exactly.
        double total;
    };
    const Case cases[] = {
        {"immediate", MotionCurve::immediate(), 0},
        {"open spring", open, 0.5},
        {"close spring", close, 0.5},
        {"ease-in", MotionCurve::easeIn(0.1), 0.1},
        {"delayed ease-out", MotionCurve::easeOut(0.2, 0.06), 0.26},
        {"delayed ease-in-out", MotionCurve::easeInOut(0.16, 0.16), 0.32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.totalTime(), c.total, 0.1);
        // Exact equality: a curve that only creeps towards 1 would fail here.
        EXPECT_EQ(c.curve.progress(c.curve.totalTime()), 1.0) << "the end state is exact";
        EXPECT_EQ(c.curve.progress(c.curve.totalTime() + 5), 1.0);
        // An immediate curve has no moving span to sample, so only the end checks apply to it.
        if (c.curve.kind == MotionCurve::Kind::immediate) continue;
        EXPECT_EQ(c.curve.progress(c.curve.delay), 0.0);
        // Samples 30% of the way through the moving part; for the delayed ease-out that is 0.06 +
        // 0.2 × 0.3 = 0.12 s.
        const double middle = c.curve.progress(c.curve.delay + (c.curve.totalTime() - c.curve.delay) * 0.3);
        EXPECT_GT(middle, 0.0);
        EXPECT_LT(middle, 1.0);
    }
    // Nothing moves during a delay; an ease-in starts slowly and an ease-out quickly.
    EXPECT_EQ(MotionCurve::easeOut(0.2, 0.06).progress(0.05), 0.0);
    // At half of a 0.1 s run, a linear curve would give 0.5; the ease-in must be below 0.4 and the
    // ease-out above 0.6.
    EXPECT_LT(MotionCurve::easeIn(0.1).progress(0.05), 0.4);
    EXPECT_GT(MotionCurve::easeOut(0.1).progress(0.05), 0.6);
    // The closing spring is critically damped: it never passes its target on the way.
    for (double t = 0; t < close.totalTime(); t += 0.005)
        EXPECT_LE(close.progress(t), 1.0) << t;
}

TEST(IslandMotionTests, TheOutlineMovesFrameByFrameAndTheClockStopsAtRest) {
    ManualScheduler scheduler;
    IslandPresentation presentation(&scheduler);
    presentation.setNeckWidth(240);
    presentation.setNeckHeight(28);
    presentation.setPanelHeight(300);
    int frames = 0;
    QObject::connect(&presentation, &IslandPresentation::changed, [&] { ++frames; });

    // The target changes at once, while the outline animates on the scheduler's frames from the
    // current neck size.
    presentation.setExpanded(true, MotionCurve::spring(0.4, 0.9));
    EXPECT_TRUE(presentation.expanded()) << "the value itself changes at once";
    EXPECT_EQ(presentation.shownIslandSize(), QSizeF(240, 28)) << "the drawing starts where it was";
    EXPECT_EQ(presentation.earsOpacity(), 1.0);
    EXPECT_TRUE(presentation.isMoving());

    frames = 0;
    scheduler.advance(0.1);
    // 0.1 s at 60 frames per second is six ticks; at least five allows for where the first tick
    // falls.
    EXPECT_GE(frames, 5) << "a frame every sixtieth of a second";
    const QSizeF early = presentation.shownIslandSize();
    EXPECT_GT(early.width(), 240);
    EXPECT_LT(early.width(), 600);
    EXPECT_GT(early.height(), 28);
    EXPECT_LT(early.height(), 300);
    EXPECT_NEAR(presentation.earsOpacity(), 0.0, 1e-3) << "the ears are gone within 0.1 s";

    scheduler.advance(1);
    // The open size is the default width of 600 by the panel height of 300 set above.
    EXPECT_EQ(presentation.shownIslandSize(), QSizeF(600, 300));
    EXPECT_FALSE(presentation.isMoving());
    // The frame timer must stop once nothing moves, not tick on at rest.
    EXPECT_EQ(scheduler.activeTimerCount(), 0) << "no clock runs at rest";

    // Closing half-way, then opening again: the new move starts where the drawing is.
    presentation.setExpanded(false, MotionCurve::spring(0.32, 1));
    // This is 0.08 s into a spring of about 0.32 s, so the height is still between the neck and
    // the panel.
    scheduler.advance(0.08);
    const QSizeF halfway = presentation.shownIslandSize();
    ASSERT_LT(halfway.height(), 300);
    presentation.setExpanded(true, MotionCurve::spring(0.4, 0.9));
    EXPECT_EQ(presentation.shownIslandSize(), halfway) << "no jump when a move is reversed";
    // The ears had not begun to return 0.08 s into the close, so reopening leaves them at 0.
    EXPECT_EQ(presentation.earsOpacity(), 0.0) << "the ears waited 0.16 s and stay away";
    scheduler.advance(1);
    EXPECT_EQ(presentation.shownIslandSize(), QSizeF(600, 300));

    // The card fades and rises; an immediate change stops any movement.
    presentation.setContentVisible(true, MotionCurve::easeOut(0.2, 0.06));
    scheduler.advance(0.05);
    EXPECT_EQ(presentation.contentOpacity(), 0.0);
    // During the 0.06 s delay the card is transparent and still shifted by contentRise.
    EXPECT_EQ(presentation.contentOffset(), -IslandPresentation::contentRise);
    // At 0.15 s in all, the fade is 0.09 s into its 0.2 s span.
    scheduler.advance(0.1);
    EXPECT_GT(presentation.contentOpacity(), 0.0);
    EXPECT_LT(presentation.contentOpacity(), 1.0);
    // Setters called without a curve apply at once and drop the content move still running, so
    // every value lands on its end and no timer is left.
    presentation.setContentVisible(false);
    presentation.setExpanded(false);
    EXPECT_EQ(presentation.contentOpacity(), 0.0);
    EXPECT_EQ(presentation.shownIslandSize(), QSizeF(240, 28));
    EXPECT_EQ(presentation.earsOpacity(), 1.0);
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
}

TEST(IslandMotionTests, WithoutAClockEveryChangeIsImmediate) {
    // With no scheduler the presentation cannot tick, so the spring and ease-out below land at
    // once; 600×500 is the expanded size under default settings.
    IslandPresentation presentation;
    presentation.setExpanded(true, MotionCurve::spring(0.4, 0.9));
    presentation.setContentVisible(true, MotionCurve::easeOut(0.2));
    EXPECT_EQ(presentation.shownIslandSize(), QSizeF(600, 500));
    EXPECT_EQ(presentation.contentOpacity(), 1.0);
    EXPECT_EQ(presentation.earsOpacity(), 0.0);
    EXPECT_FALSE(presentation.isMoving());
}

} // namespace
