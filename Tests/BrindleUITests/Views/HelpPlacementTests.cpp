/*
 * Checks help-bubble geometry and the reset-time card against fixed numbers. Bubble sizes grow
 * from their content within limits, plain help sits above its control or drops below it, and the
 * reset card hangs below the pointer or stands above it. The bounds used for placement come from
 * the screen under the pointer.
 */
#include "BrindleUI/Views/Help/HelpPlacement.h"
#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <vector>

using namespace HelpPlacement;

namespace {
const QRect screen(0, 0, 1000, 800);
const QRect available(0, 30, 1000, 770); // a bar along the top
} // namespace

// The cases imply 20 by 14 of padding, rounded up, so 100.2 by 30.1 gives 121 by 45. Width is held
// between 48 and 316, and height is at least 28.
TEST(HelpPlacementTests, BubbleSizesAreClampedToTheirBounds) {
    EXPECT_EQ(plainSurfaceSize(QSizeF(3, 5)), QSize(48, 28));
    EXPECT_EQ(plainSurfaceSize(QSizeF(100.2, 30.1)), QSize(121, 45));
    EXPECT_EQ(plainSurfaceSize(QSizeF(296, 200)), QSize(316, 214));
    EXPECT_EQ(plainSurfaceSize(QSizeF(500, 14)), QSize(316, 28));
}

TEST(HelpPlacementTests, PlainHelpGoesAboveTheControlOrBelowItAndStaysInside) {
    const QSize size(100, 40);
    struct Case {
        const char *name;
        QRect anchor;
        QPoint expected;
    };
    // The bubble is centred on the anchor and sits 6 above it: 420 − 50 = 370 and 400 − 6 − 40 =
    // 354. Near the top −6 would cross the 30 + 4 limit, so it goes 6 below instead: 40 + 20 + 6 =
    // 66. At the sides x is held 4 inside, giving 4 and 1000 − 4 − 100 = 896.
    const std::vector<Case> cases = {
        {"room above", {400, 400, 40, 20}, {370, 354}},
        {"near the top", {400, 40, 40, 20}, {370, 66}},
        {"left edge", {0, 400, 20, 20}, {4, 354}},
        {"right edge", {980, 400, 20, 20}, {896, 354}},
        {"bottom edge, below does not fit either", {400, 790, 20, 10}, {360, 744}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainPosition(size, c.anchor, available), c.expected);
    }
}

TEST(HelpPlacementTests, TheResetCardHangsBelowThePointerOrStandsAboveIt) {
    const QSize size(224, 90);
    // The card goes 12 below the pointer with its left edge at the pointer's x. At x 900 it would
    // end at 1124, so it moves in to 1000 − 4 − 224 = 772.
    EXPECT_EQ(resetCardPosition(size, {300, 300}, available), QPoint(300, 312));
    // 12 below would leave less than 4 to the bottom: 20 above instead.
    EXPECT_EQ(resetCardPosition(size, {300, 700}, available), QPoint(300, 590));
    EXPECT_EQ(resetCardPosition(size, {900, 300}, available), QPoint(772, 312));
    // Too tall for the room either way: the top margin wins.
    EXPECT_EQ(resetCardPosition(QSize(224, 900), {300, 300}, available), QPoint(300, 34));
}

TEST(HelpPlacementTests, BoundsComeFromTheScreenUnderThePointer) {
    const QList<Screen> screens = {{screen, available}, {{1000, 0, 800, 600}, {1000, 0, 800, 560}}};
    // A pointer on no screen, or no pointer at all, falls back to the given available area. With
    // neither screens nor an area, the last argument is used.
    EXPECT_EQ(bounds(QPoint(1200, 100), screens, available, {}), QRect(1000, 0, 800, 560));
    EXPECT_EQ(bounds(QPoint(5000, 100), screens, available, {}), available);
    EXPECT_EQ(bounds(std::nullopt, screens, available, {}), available);
    EXPECT_EQ(bounds(std::nullopt, {}, std::nullopt, QRect(5, 5, 10, 10)), QRect(5, 5, 10, 10));
}

TEST(HelpPlacementTests, ResetTimeCardTexts) {
    // 01:05 UTC becomes 09:05 at +08:00, and 21:35 of the day before at −03:30.
    const Date date = *Iso8601::parse(u"2026-03-02T01:05:00Z");
    const ResetTimeHelp english = ResetTimeHelp::make(date, QTimeZone("Asia/Shanghai"), AppLanguage::english);
    EXPECT_EQ(english, (ResetTimeHelp{QStringLiteral("Reset time"), QStringLiteral("Mar 2, 2026 09:05"),
                                      QStringLiteral("Beijing time · GMT+08:00")}));
    const ResetTimeHelp chinese =
        ResetTimeHelp::make(date, QTimeZone("America/St_Johns"), AppLanguage::simplifiedChinese);
    EXPECT_EQ(chinese, (ResetTimeHelp{QStringLiteral("重置时间"), QStringLiteral("2026年3月1日 21:35"),
                                      QStringLiteral("本地时间 · GMT-03:30")}));
    EXPECT_EQ(chinese.accessibleText(), QStringLiteral("重置时间：2026年3月1日 21:35，本地时间 · GMT-03:30"));
    EXPECT_EQ(english.cardSize(), QSize(224, 90));
    const ResetTimeHelp wide{QStringLiteral("t"), QString(60, u'W'), QStringLiteral("z")};
    EXPECT_GT(wide.cardSize().width(), 224);
}
