#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "InputTestSupport.h"
#include "Platform/Fakes/FakeInputKernel.h"
#include "Platform/Input/InputRouter.h"
#include "Platform/Input/KeyboardPipeline.h"
#include "Platform/Input/PointerPipeline.h"
#include "RouterWaits.h"

#include <chrono>
#include <gtest/gtest.h>

// The router over a fake kernel, where grabs, removal and the device's key state are real.
namespace {
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t command = 0x100000;
constexpr unsigned short guard = InputEvents::guardKey;

using RouterWaits::waitMilliseconds;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct KernelFixture : ::testing::Test {
    FakeInputKernel kernel;
    KeyboardPipeline pipeline{{}};
    PointerPipeline pointer{
        {[] { return std::optional<GestureApplication>(); }, [] { return std::optional<QString>(); }}, {}};
    std::unique_ptr<InputRouter> router;
    int keyboard = 0;

    void SetUp() override {
        pipeline.setRules({{QUuid::createUuid(), KeyMappingTrigger::shortcut({MacKeyCode::j, command}),
                            KeyMappingShortcut{MacKeyCode::tab, control}, QString(), true}}); // Super-J → Control-Tab
        router = std::make_unique<InputRouter>(kernel.makeEmitter(), std::vector<InputPipeline *>{&pipeline, &pointer},
                                               monotonicSeconds);
        InputRouter *r = router.get();
        kernel.watchDevices([r](std::unique_ptr<InputDevice> device) { r->addDevice(std::move(device)); },
                            [r](const QString &path) { r->removeDevice(path); });
        keyboard = kernel.plugIn(QStringLiteral("/dev/input/event3"), InputDeviceKind::keyboard);
        router->start();
    }
    void TearDown() override {
        kernel.stopWatching();
        router.reset();
    }
    void startMapping() {
        pipeline.setRunning(true);
        router->wake();
        waitForGrab(keyboard);
    }
    void waitForGrab(int device) { ASSERT_TRUE(RouterWaits::grabTaken(kernel, *router, device)); }
    // Waits until what was typed has been handled.
    void settle() { ASSERT_TRUE(RouterWaits::settled(kernel, *router)); }
    void type(unsigned short code, int value) { kernel.send(keyboard, {key(code, value)}); }
    std::set<unsigned short> routerKeys() const { return kernel.routerDeviceKeysDown(); }
    std::vector<KeyChange> sent() const { return keyChanges(kernel.routerDeviceEvents()); }
};

TEST_F(KernelFixture, SwitchingMappingOffWithAKeyHeldLetsItGo) {
    startMapping();
    type(KEY_A, 1);
    settle();
    ASSERT_EQ(routerKeys(), (std::set<unsigned short>{KEY_A}));
    pipeline.setRunning(false);
    router->wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return routerKeys().empty(); }, waitMilliseconds)) << kernel.desktopKeysHeld();
    type(KEY_A, 0); // the release reaches the desktop, which never saw the press
    EXPECT_EQ(kernel.desktopKeysHeld(), "");
}

TEST_F(KernelFixture, RemovingAKeyboardWithAMappedChordHeldLetsEveryKeyGo) {
    startMapping();
    type(KEY_LEFTMETA, 1);
    type(KEY_J, 1);
    settle();
    ASSERT_EQ(routerKeys(), (std::set<unsigned short>{KEY_LEFTCTRL, KEY_TAB}));
    kernel.reopen(keyboard); // udev set its rights again: removed and added while the keys are held
    EXPECT_TRUE(QTest::qWaitFor([&] { return routerKeys().empty(); }, waitMilliseconds)) << kernel.desktopKeysHeld();
    // The new handle waits for the keys to be up before it grabs; the releases reach the desktop.
    type(KEY_J, 0);
    type(KEY_LEFTMETA, 0);
    waitForGrab(keyboard);
    EXPECT_EQ(kernel.desktopKeysHeld(), "");

    type(KEY_LEFTMETA, 1);
    type(KEY_J, 1);
    settle();
    kernel.unplug(keyboard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return routerKeys().empty() && router->deviceCount() == 0; }, waitMilliseconds))
        << kernel.desktopKeysHeld();
}

TEST_F(KernelFixture, NewRulesReleaseAHeldTargetAtOnce) {
    startMapping();
    type(KEY_LEFTMETA, 1);
    type(KEY_J, 1);
    settle();
    pipeline.setRules({});
    router->wake();
    // No further frame comes: the release is not left for one.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return routerKeys() == std::set<unsigned short>{KEY_LEFTMETA}; }, waitMilliseconds))
        << kernel.desktopKeysHeld();
    type(KEY_J, 0);
    type(KEY_LEFTMETA, 0);
    settle();
    EXPECT_TRUE(routerKeys().empty());
}

TEST_F(KernelFixture, AKeyPressedAsTheGrabBeginsKeepsItsReleaseWithTheDesktop) {
    // Just before the grab the desktop gets the press; just after, only the router's handle does.
    for (const auto moment : {FakeInputKernel::GrabMoment::justBefore, FakeInputKernel::GrabMoment::justAfter}) {
        SCOPED_TRACE(moment == FakeInputKernel::GrabMoment::justBefore ? "just before" : "just after");
        kernel.pressAtNextGrab(keyboard, KEY_A, moment);
        pipeline.setRunning(true);
        router->wake();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return kernel.physicalKeysDown(keyboard) == std::set<unsigned short>{KEY_A}; }, waitMilliseconds));
        settle();
        EXPECT_FALSE(kernel.isGrabbed(keyboard)) << "grabbed while a key is held";
        type(KEY_A, 0);
        EXPECT_EQ(kernel.desktopKeysHeld(), "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.isGrabbed(keyboard); }, waitMilliseconds));
        settle();
        EXPECT_TRUE(routerKeys().empty());
        pipeline.setRunning(false);
        router->wake();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kernel.isGrabbed(keyboard); }, waitMilliseconds));
    }
}

TEST_F(KernelFixture, WhatWasTypedBeforeTheGrabIsNeverReplayed) {
    type(KEY_A, 1); // the desktop has these, and the open handle keeps them unread
    type(KEY_A, 0);
    startMapping();
    type(KEY_B, 1);
    type(KEY_B, 0);
    settle();
    EXPECT_EQ(keyChanges(kernel.routerDeviceEvents()), (std::vector<KeyChange>{{KEY_B, 1}, {KEY_B, 0}}));
}
TEST_F(KernelFixture, UnpluggingOneKeyboardKeepsTheModifiersHeldOnAnother) {
    const int second = kernel.plugIn(QStringLiteral("/dev/input/event5"), InputDeviceKind::keyboard);
    startMapping();
    waitForGrab(second);
    // Each step is read before the next: the two keyboards' events are read in no fixed order.
    type(KEY_LEFTCTRL, 1);
    settle();
    kernel.send(second, {key(KEY_LEFTCTRL, 1)});
    kernel.send(second, {key(KEY_LEFTSHIFT, 1)});
    settle();
    type(KEY_LEFTCTRL, 0); // the second keyboard still holds Ctrl
    type(KEY_LEFTALT, 1);
    settle();
    ASSERT_EQ(routerKeys(), (std::set<unsigned short>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT}));
    kernel.unplug(keyboard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !routerKeys().contains(KEY_LEFTALT); }, waitMilliseconds))
        << kernel.desktopKeysHeld();
    kernel.send(second, {key(KEY_A, 1)});
    settle();
    EXPECT_EQ(routerKeys(), (std::set<unsigned short>{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A}));
    EXPECT_EQ(sent(), (std::vector<KeyChange>{{KEY_LEFTCTRL, 1},
                                              {KEY_LEFTSHIFT, 1},
                                              {KEY_LEFTALT, 1},
                                              {guard, 1},
                                              {guard, 0},
                                              {KEY_LEFTALT, 0},
                                              {KEY_A, 1}}));
}

TEST_F(KernelFixture, AfterDroppedEventsTheKeysFollowTheDevicesState) {
    startMapping();
    type(KEY_LEFTSHIFT, 1);
    settle();
    // The buffer overran: A typed, Shift let go and C pressed never reach the router.
    kernel.overflow(keyboard, {{key(KEY_A, 1)}, {key(KEY_A, 0)}, {key(KEY_LEFTSHIFT, 0)}, {key(KEY_C, 1)}});
    settle();
    EXPECT_EQ(routerKeys(), (std::set<unsigned short>{KEY_C}));
    type(KEY_C, 0);
    type(KEY_B, 1);
    type(KEY_B, 0);
    settle();
    EXPECT_EQ(sent(), (std::vector<KeyChange>{
                          {KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 0}, {KEY_C, 1}, {KEY_C, 0}, {KEY_B, 1}, {KEY_B, 0}}));
}

TEST_F(KernelFixture, AGestureChordLeavesOutTheModifiersHeldOnTheKeyboardAndTheyComeBackAfterIt) {
    MouseGesturePreferences preferences;
    preferences.isEnabled = true;
    pointer.setGestureConfiguration(MouseGestureRuleDefaults::rules(), preferences);
    pointer.setGesturesRunning(true);
    const int mouse = kernel.plugIn(QStringLiteral("/dev/input/event6"), InputDeviceKind::pointer);
    startMapping();
    waitForGrab(mouse);
    type(KEY_LEFTSHIFT, 1);
    settle();
    kernel.send(mouse, {key(BTN_RIGHT, 1)});
    for (int step = 0; step < 12; ++step)
        kernel.send(mouse, {rel(REL_X, 5)}); // right: Ctrl+Tab at once
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return routerKeys() == std::set<unsigned short>{KEY_LEFTSHIFT} && sent().size() >= 9; },
                        waitMilliseconds))
        << kernel.desktopKeysHeld();
    kernel.send(mouse, {key(BTN_RIGHT, 0)});
    settle();
    // Shift, still held, is down again as soon as the chord is up: a click now is a Shift-click.
    kernel.send(mouse, {key(BTN_LEFT, 1)});
    kernel.send(mouse, {key(BTN_LEFT, 0)});
    settle();
    type(KEY_LEFTSHIFT, 0);
    settle();
    EXPECT_EQ(sent(), (std::vector<KeyChange>{{KEY_LEFTSHIFT, 1},
                                              {guard, 1},
                                              {guard, 0},
                                              {KEY_LEFTSHIFT, 0},
                                              {KEY_LEFTCTRL, 1},
                                              {KEY_TAB, 1},
                                              {KEY_TAB, 0},
                                              {KEY_LEFTCTRL, 0},
                                              {KEY_LEFTSHIFT, 1},
                                              {BTN_LEFT, 1},
                                              {BTN_LEFT, 0},
                                              {guard, 1},
                                              {guard, 0},
                                              {KEY_LEFTSHIFT, 0}}));
    EXPECT_TRUE(routerKeys().empty());
}
} // namespace
