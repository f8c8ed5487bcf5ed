/*
 * Drives a gesture pipeline through a fixture that feeds it raw input frames and collects every
 * emission it sends back. The fixture links the pipeline to two application getters and a recorder
 * of system actions. Tests then set `frontmost` and `underPointer` and read `out` and `ranActions`
 * after each step. The tests cover held-back and replayed clicks, chords and their timing,
 * timeouts, device removal, excluded or changing applications, and vertical scroll reversal.
 */
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "InputTestSupport.h"
#include "Platform/Input/PointerPipeline.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
struct PointerFixture : ::testing::Test {
    // Read through a lambda on every query, so a test that reassigns this value mid-press changes
    // what the pipeline sees from then on.
    std::optional<GestureApplication> frontmost = GestureApplication{QStringLiteral("firefox"), 10};
    std::optional<QString> underPointer = QStringLiteral("firefox");
    QStringList ranActions;
    // The lambdas capture `this`; each frontmost or under-pointer query calls back into the
    // fixture's current members rather than a copy made here.
    PointerPipeline pipeline{{[this] { return frontmost; }, [this] { return underPointer; }},
                             [this](const SystemGestureAction::Definition &action) { ranActions.append(action.id); }};
    std::vector<InputEmission> out;

    // Gestures start enabled with the default rules and the default exclusion list, so each test
    // begins with the pipeline grabbing and interpreting the right button.
    void SetUp() override {
        MouseGesturePreferences preferences;
        preferences.isEnabled = true;
        preferences.excludedApplications = MouseGesturePreferences::defaultExclusions();
        pipeline.setGestureConfiguration(MouseGestureRuleDefaults::rules(), preferences);
        pipeline.setGesturesRunning(true);
    }
    // Every frame here comes from device 1; tests that need a second mouse call `handleFrame`
    // directly.
    void frame(std::vector<input_event> events, double at) { pipeline.handleFrame(1, events, at, out); }
    // Moves in steps of 5 points.
    void move(int dx, int dy, double at) {
        // Integer division: 60 gives 12 frames of 5, and -40,40 gives 8 frames of -5,5. A distance
        // under 5 gives zero steps and sends nothing.
        const int steps = std::max(std::abs(dx), std::abs(dy)) / 5;
        for (int i = 0; i < steps; ++i)
            frame({rel(REL_X, dx / steps), rel(REL_Y, dy / steps)}, at);
    }
    // True when any emission, from any step so far, carries relative motion; clearing `out` resets
    // it.
    bool anyMotionSent() const {
        for (const InputEmission &emission : out)
            for (const input_event &event : emission.events)
                if (event.type == EV_REL) return true;
        return false;
    }
};

// A rightward stroke fires its chord while the button is still held, without waiting for the
// release.
TEST_F(PointerFixture, GestureSendsItsChordInOrderTenMillisecondsApart) {
    frame({key(BTN_RIGHT, 1)}, 1.0);
    move(60, 0, 1.2);              // right: Control-Tab, fired at once
    EXPECT_FALSE(anyMotionSent()); // the pointer holds still during the gesture
    ASSERT_EQ(out.size(), 4u);
    const std::vector<KeyChange> expected{{KEY_LEFTCTRL, 1}, {KEY_TAB, 1}, {KEY_TAB, 0}, {KEY_LEFTCTRL, 0}};
    EXPECT_EQ(keyChanges(out), expected);
    // Successive key changes are spaced 10 ms apart from the stroke time: 1.2, 1.21, 1.22, 1.23.
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_DOUBLE_EQ(out[i].at, 1.2 + 0.01 * static_cast<double>(i));
    out.clear();
    // Once a chord has fired, later strokes and the release are swallowed, including the held-back
    // press.
    move(0, 60, 1.3); // a further stroke fires nothing more
    frame({key(BTN_RIGHT, 0)}, 1.4);
    EXPECT_TRUE(out.empty());
}

TEST_F(PointerFixture, ChordOfSeveralModifiersPressesThemInTheFixedOrder) {
    // The flags on each event are the modifiers down after it: control alone, then both, kept
    // through the Tab press and release, then removed in reverse order down to zero.
    const auto events = MouseGestureFilter::chordEvents(MacKeyCode::tab, 0x40000 | 0x20000, 0); // Control-Shift-Tab
    using T = TapKeyEvent::Type;
    const QList<TapKeyEvent> expected{
        {T::flagsChanged, MacKeyCode::control, 0x40000}, {T::flagsChanged, MacKeyCode::shift, 0x60000},
        {T::keyDown, MacKeyCode::tab, 0x60000},          {T::keyUp, MacKeyCode::tab, 0x60000},
        {T::flagsChanged, MacKeyCode::shift, 0x40000},   {T::flagsChanged, MacKeyCode::control, 0}};
    ASSERT_EQ(events.size(), expected.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].event, expected[i]);
        EXPECT_DOUBLE_EQ(events[i].at, 0.01 * static_cast<double>(i));
    }
}

// A 4,3 drag stays under the gesture threshold, so only the press and release are given back, and
// the small motion is dropped.
TEST_F(PointerFixture, ShortClickOrShortDragIsReplayedAtThePressPoint) {
    frame({key(BTN_RIGHT, 1)}, 1.0);
    frame({rel(REL_X, 4), rel(REL_Y, 3)}, 1.05);
    frame({key(BTN_RIGHT, 0)}, 1.1);
    EXPECT_FALSE(anyMotionSent());
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
}

TEST_F(PointerFixture, UnknownGestureIsReplayedAndSystemActionRuns) {
    frame({key(BTN_RIGHT, 1)}, 1.0);
    // Rules that run a system action emit no input at all, neither the chord nor the held-back
    // click.
    move(-40, 40, 1.1); // down-left waits for the release: the window manager minimises
    frame({key(BTN_RIGHT, 0)}, 1.2);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ranActions, QStringList{QStringLiteral("minimizeWindow")});
    frame({key(BTN_RIGHT, 1)}, 2.0);
    move(40, -40, 2.1);
    // Both calls share one timestamp. The second stroke direction makes a sequence with no rule,
    // so the click is replayed.
    move(0, 40, 2.1); // up-right then down: no rule
    frame({key(BTN_RIGHT, 0)}, 2.2);
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
    out.clear();
    frame({key(BTN_RIGHT, 1)}, 3.0);
    move(0, -40, 3.1); // up: the overview at once
    frame({key(BTN_RIGHT, 0)}, 3.2);
    EXPECT_EQ(ranActions, QStringList({QStringLiteral("minimizeWindow"), QStringLiteral("missionControl")}));
    EXPECT_TRUE(out.empty());
}

// The test expects the deadline at 6.0 after the last motion at 2.0. A tick just before it emits
// nothing, while a tick at it replays press and release together.
TEST_F(PointerFixture, TimeOutGivesThePressBackAndLetsTheRestThrough) {
    frame({key(BTN_RIGHT, 1)}, 1.0);
    move(5, 0, 2.0);
    ASSERT_EQ(pipeline.deadline(), 6.0);
    pipeline.tick(5.9, out);
    EXPECT_TRUE(out.empty());
    pipeline.tick(6.0, out);
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
    EXPECT_EQ(pipeline.deadline(), std::nullopt);
    out.clear();
    // After the timeout the button is no longer intercepted, so motion passes, and the real
    // release is sent again as a second release.
    frame({rel(REL_X, 5)}, 6.5);
    frame({key(BTN_RIGHT, 0)}, 7);
    EXPECT_TRUE(anyMotionSent());
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{BTN_RIGHT, 0}}));
}

TEST_F(PointerFixture, AMouseUnpluggedMidPressLeavesNoClickAndLetsAnotherMove) {
    frame({key(BTN_RIGHT, 1)}, 1.0);
    pipeline.handleFrame(2, {rel(REL_X, 5)}, 1.1, out); // another mouse moves meanwhile
    EXPECT_TRUE(anyMotionSent());
    // Removing the device that holds the press drops its pending state and deadline without
    // replaying anything.
    pipeline.releaseDevice(1, out);
    EXPECT_EQ(pipeline.deadline(), std::nullopt);
    out.clear();
    pipeline.tick(6.5, out);
    pipeline.handleFrame(2, {rel(REL_X, 5), key(BTN_RIGHT, 1)}, 7, out);
    pipeline.handleFrame(2, {key(BTN_RIGHT, 0)}, 7.1, out);
    EXPECT_TRUE(anyMotionSent());
    // No phantom click of the unplugged mouse; the other's own click is held back and given back.
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
}

TEST_F(PointerFixture, ExcludedApplicationLetsEverythingPass) {
    // Run once with the excluded application frontmost and once with it under the pointer. The
    // test expects each identifier form to match the default exclusions.
    for (const bool excludedIsFrontmost : {true, false}) {
        out.clear();
        frontmost = GestureApplication{excludedIsFrontmost ? QStringLiteral("blender") : QStringLiteral("firefox"), 10};
        underPointer = excludedIsFrontmost ? QStringLiteral("firefox") : QStringLiteral("org.blender.Blender");
        frame({key(BTN_RIGHT, 1)}, 1.0);
        move(60, 0, 1.1);
        frame({key(BTN_RIGHT, 0)}, 1.2);
        EXPECT_TRUE(anyMotionSent());
        EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
    }
}

TEST_F(PointerFixture, ChangeOfFrontmostApplicationCancelsSilently) {
    frame({key(BTN_RIGHT, 1)}, 1.0);
    // The frontmost application changes between the press and the stroke. The whole gesture is
    // discarded, and even the held-back press is never sent.
    frontmost = GestureApplication{QStringLiteral("org.gnome.Terminal"), 11};
    move(60, 0, 1.1);
    frame({key(BTN_RIGHT, 0)}, 1.2);
    EXPECT_TRUE(out.empty());
}

TEST_F(PointerFixture, UnknownApplicationsStillGetGestures) {
    // With neither application known, exclusion cannot match, and gestures still run normally.
    frontmost.reset();
    underPointer.reset();
    frame({key(BTN_RIGHT, 1)}, 1.0);
    move(0, 60, 1.1); // down: Ctrl+T on release
    frame({key(BTN_RIGHT, 0)}, 1.2);
    EXPECT_EQ(keyChanges(out), (std::vector<KeyChange>{{KEY_LEFTCTRL, 1}, {KEY_T, 1}, {KEY_T, 0}, {KEY_LEFTCTRL, 0}}));
}

TEST_F(PointerFixture, ScrollReversalTurnsRoundOnlyTheVerticalWheel) {
    const std::vector<input_event> scroll{rel(REL_WHEEL, 3), rel(REL_WHEEL_HI_RES, 360), rel(REL_HWHEEL, 1),
                                          rel(REL_HWHEEL_HI_RES, 120)};
    // Reads the relative values of only the most recent emission, in their original order.
    const auto values = [&] {
        std::vector<int> seen;
        for (const input_event &event : out.back().events)
            if (event.type == EV_REL) seen.push_back(event.value);
        return seen;
    };
    frame(scroll, 1);
    EXPECT_EQ(values(), (std::vector<int>{3, 360, 1, 120}));
    pipeline.setScrollReversalRunning(true);
    frame(scroll, 2);
    // Only the vertical wheel values are negated, both coarse and high-resolution, while the
    // horizontal ones stay as sent.
    EXPECT_EQ(values(), (std::vector<int>{-3, -360, 1, 120}));
    pipeline.setGesturesRunning(false);
    // The grab is still wanted while scroll reversal runs, even with gestures off. It is released
    // only when both features are off.
    EXPECT_TRUE(pipeline.wantsGrab());
    pipeline.setScrollReversalRunning(false);
    EXPECT_FALSE(pipeline.wantsGrab());
}
} // namespace
