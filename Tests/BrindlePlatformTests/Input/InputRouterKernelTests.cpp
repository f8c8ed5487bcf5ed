#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "InputTestSupport.h"
#include "Platform/Fakes/FakeInputKernel.h"
#include "Platform/Input/InputRouter.h"
#include "Platform/Input/KeyboardPipeline.h"
#include "Platform/Input/PointerPipeline.h"
#include "RouterWaits.h"

#include <atomic>
#include <chrono>
#include <functional>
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
    // The router's clock: the steady clock until the test sets a time of its own.
    std::atomic<double> testTime{0};
    KeyboardPipeline pipeline{{}};
    PointerPipeline pointer{
        {[] { return std::optional<GestureApplication>(); }, [] { return std::optional<QString>(); }}, {}};
    std::unique_ptr<InputRouter> router;
    int keyboard = 0;

    void SetUp() override {
        pipeline.setRules({{QUuid::createUuid(), KeyMappingTrigger::shortcut({MacKeyCode::j, command}),
                            KeyMappingShortcut{MacKeyCode::tab, control}, QString(), true}}); // Super-J → Control-Tab
        router = std::make_unique<InputRouter>(kernel.makeEmitter(), std::vector<InputPipeline *>{&pipeline, &pointer},
                                               [this] {
                                                   const double time = testTime;
                                                   return time > 0 ? time : monotonicSeconds();
                                               });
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

TEST_F(KernelFixture, APressJustBeforeTheGrabWithItsReleaseJustAfterLetsGoUntilTheDesktopHasItUp) {
    // The release reaches the grabbing handle alone: the desktop keeps the key down until it is
    // pressed again, and the router must let that press and release through. So it is when the
    // release comes after the router read what followed the grab, as it lets go again.
    MouseGesturePreferences preferences;
    preferences.isEnabled = true;
    pointer.setGestureConfiguration(MouseGestureRuleDefaults::rules(), preferences);
    const int mouse = kernel.plugIn(QStringLiteral("/dev/input/event6"), InputDeviceKind::pointer);
    struct Case {
        const char *name;
        int device;
        unsigned short key;
        std::function<void(bool)> run;
        FakeInputKernel::GrabMoment released;
    };
    const auto mapping = [&](bool on) { pipeline.setRunning(on); };
    const auto gestures = [&](bool on) { pointer.setGesturesRunning(on); };
    using enum FakeInputKernel::GrabMoment;
    const Case cases[] = {
        {"a key, with key mapping", keyboard, KEY_A, mapping, justAfter},
        {"the right button, with gestures", mouse, BTN_RIGHT, gestures, justAfter},
        {"a key released as the router lets go", keyboard, KEY_A, mapping, justBeforeLettingGo},
        {"the right button released as the router lets go", mouse, BTN_RIGHT, gestures, justBeforeLettingGo}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = sent().size();
        kernel.changeAtNextGrab(c.device, c.key, 1, justBefore);
        kernel.changeAtNextGrab(c.device, c.key, 0, c.released);
        c.run(true);
        router->wake();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kernel.desktopKeysHeld().empty(); }, waitMilliseconds));
        settle();
        EXPECT_FALSE(kernel.isGrabbed(c.device)) << "grabbed while the desktop holds the key";
        EXPECT_EQ(sent().size(), before) << "the router sent on what the desktop had";
        // Pressed again: the desktop has it up, and only then does the router take the device.
        kernel.send(c.device, {key(c.key, 1)});
        kernel.send(c.device, {key(c.key, 0)});
        EXPECT_EQ(kernel.desktopKeysHeld(), "");
        waitForGrab(c.device);
        c.run(false);
        router->wake();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kernel.isGrabbed(c.device); }, waitMilliseconds));
    }
}

TEST_F(KernelFixture, WhatWasTypedBeforeTheGrabIsNeverReplayed) {
    // The desktop has these, and the open handle keeps them unread: more than one read takes.
    for (int typed = 0; typed < 30; ++typed) {
        type(KEY_A, 1);
        type(KEY_A, 0);
    }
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

TEST_F(KernelFixture, APressThePauseAfterAFiredTapSwallowsIsNoLoneTapOnTheDesktop) {
    startMapping();
    const std::vector<KeyChange> guardTap{{guard, 1}, {guard, 0}};
    struct Case {
        const char *name;
        std::uint16_t mac;
        unsigned short key;
        int taps;
        // The key's presses and releases at a person's speed, in seconds from the first press.
        std::vector<std::pair<double, int>> typed;
        std::vector<KeyChange> sent;
    };
    const auto concat = [](std::initializer_list<std::vector<KeyChange>> parts) {
        std::vector<KeyChange> all;
        for (const auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const unsigned short super = KEY_LEFTMETA, alt = KEY_LEFTALT;
    const std::vector<KeyChange> fired{{KEY_DOWN, 1}, {KEY_DOWN, 0}};
    const Case cases[] = {
        // A single tap fires on its release; the pause after it lasts 0.5 s from there.
        {"Super, tapped again 150 ms later",
         MacKeyCode::command,
         super,
         1,
         {{0.0, 1}, {0.1, 0}, {0.25, 1}, {0.35, 0}},
         concat({{{super, 1}}, guardTap, {{super, 0}}, fired, {{super, 1}}, guardTap, {{super, 0}}})},
        {"Super, tapped again 480 ms later",
         MacKeyCode::command,
         super,
         1,
         {{0.0, 1}, {0.1, 0}, {0.58, 1}, {0.67, 0}},
         concat({{{super, 1}}, guardTap, {{super, 0}}, fired, {{super, 1}}, guardTap, {{super, 0}}})},
        {"Alt, tapped again 150 ms later",
         MacKeyCode::option,
         alt,
         1,
         {{0.0, 1}, {0.12, 0}, {0.27, 1}, {0.35, 0}},
         concat({{{alt, 1}}, guardTap, {{alt, 0}}, fired, {{alt, 1}}, guardTap, {{alt, 0}}})},
        // A double tap fires on its second press: the third, 250 ms later, is in its pause.
        {"Super, a third tap after a double tap",
         MacKeyCode::command,
         super,
         2,
         {{0.0, 1}, {0.1, 0}, {0.2, 1}, {0.3, 0}, {0.45, 1}, {0.55, 0}},
         concat({{{super, 1}, {super, 0}, {super, 1}},
                 guardTap,
                 {{super, 0}},
                 fired,
                 {{super, 1}},
                 guardTap,
                 {{super, 0}, {super, 1}},
                 guardTap,
                 {{super, 0}}})},
        // Once the pause is over the tap is a tap again, and fires.
        {"Super, tapped again as the pause ends",
         MacKeyCode::command,
         super,
         1,
         {{0.0, 1}, {0.1, 0}, {0.6, 1}, {0.7, 0}},
         concat({{{super, 1}}, guardTap, {{super, 0}}, fired, {{super, 1}}, guardTap, {{super, 0}}, fired})},
    };
    double start = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pipeline.setRules({{QUuid::createUuid(), KeyMappingTrigger::modifierTap({c.mac}, c.taps),
                            KeyMappingShortcut{MacKeyCode::downArrow, 0}, QString(), true}});
        router->wake();
        settle();
        const std::size_t before = sent().size();
        for (const auto &[at, value] : c.typed) {
            testTime = start + at;
            type(c.key, value);
            settle();
        }
        const std::vector<KeyChange> all = sent();
        EXPECT_EQ(std::vector<KeyChange>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.sent);
        start += 10;
    }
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
