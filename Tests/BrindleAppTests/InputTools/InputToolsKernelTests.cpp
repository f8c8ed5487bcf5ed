/*
 * Runs InputToolsFeature with its real router and pipelines over FakeInputKernel, which tracks
 * grabs, device presence and held keys, and records what reaches the desktop and the router's own
 * output device. SetUp stores three key-mapping rules and switches key mapping, scroll reversal
 * and gestures on before start(), so each test begins with every tool running.
 * StallingApplications lets a test hang the gesture tool's application lookup on the router's
 * thread, which is how the watchdog, quitting and main-thread edits are put under a stuck router.
 * TearDown releases any stall before stopping the feature and then waits for every emitter the
 * kernel counts to end.
 */
#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "ManualScheduler.h"
#include "Platform/Fakes/FakeInputKernel.h"
#include "Platform/Fakes/RecordingSystemActionRunner.h"
#include "RouterWaits.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

// The input tools over a fake kernel: real grabs, removal and key state, the real router and
// pipelines, and a desktop that records what reaches it.
namespace {
// Modifier masks, paired with a MacKeyCode in the shortcut triggers and outputs below; `control |
// command` combines both.
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t command = 0x100000;

using RouterWaits::waitMilliseconds;

input_event event(unsigned short type, unsigned short code, int value) { return InputEvents::make(type, code, value); }

// The gesture tool asks it on the router's thread; while stalled it never answers, as an X
// server that stopped answering would.
class StallingApplications final : public FrontmostApplicationSource {
public:
    // Both lookups block in wait() while a stall is on, then name no application.
    std::optional<GestureApplication> frontmost() const override {
        wait();
        return std::nullopt;
    }
    std::optional<QString> underPointer() const override {
        wait();
        return std::nullopt;
    }
    // Until released, or for `lasting` at most.
    void stall(std::chrono::milliseconds lasting = std::chrono::hours(1)) {
        // stuck_ is reset so that isStuck turns true only when a lookup enters this stall. until_
        // bounds the wait, so a forgotten release costs at most an hour.
        std::lock_guard lock(mutex_);
        stalled_ = true;
        stuck_ = false;
        until_ = std::chrono::steady_clock::now() + lasting;
    }
    // The flag is cleared under the lock and waiters are woken after it is dropped; the predicate
    // reads the flag again.
    void release() {
        {
            std::lock_guard lock(mutex_);
            stalled_ = false;
        }
        released_.notify_all();
    }
    bool isStuck() const {
        std::lock_guard lock(mutex_);
        return stuck_;
    }

private:
    // When not stalled, the predicate is already true and the lookup returns at once, whatever
    // until_ holds. A lookup stuck when quitting therefore ends only through release() or the
    // deadline.
    void wait() const {
        std::unique_lock lock(mutex_);
        if (stalled_) stuck_ = true;
        released_.wait_until(lock, until_, [this] { return !stalled_; });
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    bool stalled_ = false;
    std::chrono::steady_clock::time_point until_;
    // mutable because the const lookups and isStuck lock and set it.
    mutable bool stuck_ = false;
};

class InputToolsKernelTests : public ::testing::Test {
protected:
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FakeInputKernel kernel;
    RecordingSystemActionRunner actions;
    // Held by shared_ptr so a test can drop its own reference and, through a weak_ptr, see whether
    // a stuck router still keeps the service alive.
    std::shared_ptr<StallingApplications> applications = std::make_shared<StallingApplications>();
    std::unique_ptr<InputToolsFeature> feature;

    void SetUp() override {
        // The three rules give the random test both a shortcut and a double-tap trigger, plus F5
        // bound to a system action.
        KeyMappingRuleStore::save(
            {{QUuid::createUuid(), KeyMappingTrigger::shortcut({MacKeyCode::j, command}),
              KeyMappingShortcut{MacKeyCode::tab, control}, QString(), true}, // Super-J → Control-Tab
             {QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
              KeyMappingShortcut{MacKeyCode::c, control | command}, QString(), true}, // double Super → Control-Super-C
             {QUuid::createUuid(), KeyMappingTrigger::shortcut({MacKeyCode::f5, 0}), KeyMappingShortcut{0xFFFF, 0},
              QString(), true}}, // F5 → Mission Control
            defaults);
        defaults.setValue(QStringLiteral("doubleCommandTapEnabled"), true);
        defaults.setValue(QStringLiteral("mouseScrollReversalEnabled"), true);
        MouseGesturePreferences preferences = MouseGesturePreferences::load(defaults);
        preferences.isEnabled = true;
        preferences.save(defaults);
        feature = std::make_unique<InputToolsFeature>(InputToolsFeature::Collaborators{.defaults = defaults,
                                                                                       .scheduler = scheduler,
                                                                                       .backend = kernel,
                                                                                       .systemActions = actions,
                                                                                       .applications = applications});
        feature->start();
    }
    void TearDown() override {
        // Releasing first lets a router stuck in a lookup end; stopping first would leave it
        // waiting until the hour-long deadline.
        if (applications) applications->release();
        if (feature) feature->stop();
        // An abandoned router ends once its stall does, and its device goes with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.liveEmitters() == 0; }, waitMilliseconds));
    }
    // Waits until what was sent has been handled.
    void settle() {
        const InputRouter *router = feature->router();
        // With no router there is nothing in flight to wait for.
        if (!router) return;
        ASSERT_TRUE(RouterWaits::settled(kernel, *router));
    }
    void waitForGrab(int device) {
        const InputRouter *router = feature->router();
        ASSERT_TRUE(router);
        ASSERT_TRUE(RouterWaits::grabTaken(kernel, *router, device));
    }
};

TEST_F(InputToolsKernelTests, AStalledRouterIsAbandonedWithoutWaitingAndAFreshOneTakesOver) {
    ASSERT_TRUE(feature->isGestureRunning());
    const int mouse = kernel.plugIn(QStringLiteral("/dev/input/event9"), InputDeviceKind::pointer);
    waitForGrab(mouse);

    // The right press reaches the gesture tool, which asks the lookup on the router's thread and
    // hangs there; waiting for isStuck ensures the stall is really in effect.
    applications->stall();
    kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return applications->isStuck(); }, waitMilliseconds));
    // The watchdog lets go within about a second; the window never waits for the stalled thread,
    // which holds the pointer pipeline's lock for as long as the test wants.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feature->isGestureRunning(); }, waitMilliseconds));
    EXPECT_FALSE(kernel.isGrabbed(mouse));
    // Key mapping stops too: the whole router is abandoned, not just the gesture tool.
    EXPECT_FALSE(feature->isKeyMappingRunning());
    EXPECT_TRUE(feature->isPolling());
    // With the grab gone, these clicks go straight to the desktop, and none stays held there.
    kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 0)});
    kernel.send(mouse, {event(EV_KEY, BTN_LEFT, 1)});
    kernel.send(mouse, {event(EV_KEY, BTN_LEFT, 0)}); // the desktop has the mouse meanwhile
    EXPECT_EQ(kernel.desktopKeysHeld(), "");

    // The poll starts the tools on a fresh router while the old one is still stuck.
    scheduler.advance(InputToolsFeature::pollSeconds);
    EXPECT_TRUE(feature->isGestureRunning());
    EXPECT_TRUE(feature->isScrollReversalRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.isGrabbed(mouse); }, waitMilliseconds));
    // Two emitters: the fresh router's and the abandoned one's, which is still stuck in the
    // lookup.
    EXPECT_EQ(kernel.liveEmitters(), 2);
    applications->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.liveEmitters() == 1; }, waitMilliseconds))
        << "the abandoned router ends with its stall";
    EXPECT_EQ(kernel.desktopKeysHeld(), "");
}

TEST_F(InputToolsKernelTests, QuittingDuringAStalledLookupKeepsTheLookupServiceUntilItAnswers) {
    const int mouse = kernel.plugIn(QStringLiteral("/dev/input/event9"), InputDeviceKind::pointer);
    waitForGrab(mouse);
    applications->stall();
    kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return applications->isStuck(); }, waitMilliseconds));

    // Quitting leaves the router's thread inside the lookup, then the application lets go of
    // everything it made.
    feature.reset();
    EXPECT_FALSE(kernel.isGrabbed(mouse));
    const std::weak_ptr<StallingApplications> service = applications;
    applications.reset();
    // The stuck router still holds the service, so it survives the test dropping its reference.
    ASSERT_FALSE(service.expired()) << "the lookup under way still uses its service";
    service.lock()->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.expired(); }, waitMilliseconds))
        << "the left router lets go of the service when it ends";
}

// The main thread hands a switch or an edit over to the router's thread without waiting for
// it, even while that thread waits for the display to name an application.
TEST_F(InputToolsKernelTests, GestureSwitchesAndEditsNeverWaitForAStalledLookup) {
    const int mouse = kernel.plugIn(QStringLiteral("/dev/input/event9"), InputDeviceKind::pointer);
    // Dropping the last default rule makes the save below a real edit.
    QList<MouseGestureRule> fewer = MouseGestureRuleDefaults::rules();
    fewer.removeLast();
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"rules edited",
         [&] {
             ASSERT_TRUE(MouseGestureRuleDefaults::save(fewer, defaults));
             feature->reload(InputTool::mouseGestures);
         }},
        {"switched off", [&] { feature->setGesturesEnabled(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(feature->isGestureRunning());
        waitForGrab(mouse);
        // Limited to 3 s so that, even if a change did wait, the test would still end.
        applications->stall(std::chrono::seconds(3));
        kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 1)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return applications->isStuck(); }, waitMilliseconds));
        const auto start = std::chrono::steady_clock::now();
        c.change();
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // 500 ms against a 3 s stall: anything near 3 s would mean the change waited for the
        // lookup.
        EXPECT_LT(took.count(), 500) << "ms, for a stall of 3 s";
        applications->release();
        // Releasing the button and settling leaves the router idle before the next case stalls it
        // again.
        kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 0)});
        settle();
    }
    // The second case switched gestures off, and that holds once the router has caught up.
    EXPECT_FALSE(feature->isGestureRunning());
    // Taken up once the lookup answered: a right click now goes to the desktop as it is.
    const std::size_t before = kernel.routerDeviceEvents().size();
    kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 1)});
    kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 0)});
    settle();
    const std::vector<input_event> all = kernel.routerDeviceEvents();
    std::vector<std::pair<unsigned short, int>> clicked;
    for (auto it = all.begin() + static_cast<std::ptrdiff_t>(before); it != all.end(); ++it)
        if (it->type == EV_KEY) clicked.emplace_back(it->code, it->value);
    // Exactly one press and one release reach the router's device, unchanged.
    EXPECT_EQ(clicked, (std::vector<std::pair<unsigned short, int>>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
}

// Presses, releases, repeats, tool switches, devices unplugged and added again, and a stalled
// router abandoned, in a random order from fixed seeds: whenever every physical key is up,
// neither the desktop nor the router's device holds one.
TEST_F(InputToolsKernelTests, RandomTypingNeverLeavesAKeyDown) {
    // Includes the keys and modifiers the SetUp rules use, so the random input often hits a
    // mapping.
    const unsigned short keyboardKeys[] = {KEY_A,        KEY_J,         KEY_C,        KEY_F5,        KEY_TAB,
                                           KEY_LEFTMETA, KEY_RIGHTMETA, KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT};
    const unsigned short mouseButtons[] = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE};
    // Fixed seeds make every run replay the same steps, so a failure can be reproduced.
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        // chance(30) is true for 30 of the 100 values random() % 100 can take.
        const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        int keyboard = kernel.plugIn(QStringLiteral("/dev/input/event1"), InputDeviceKind::keyboard);
        int mouse = kernel.plugIn(QStringLiteral("/dev/input/event2"), InputDeviceKind::pointer);
        std::deque<std::string> log;
        // Only the last 40 steps are kept, enough to show what led up to a failure.
        const auto note = [&](const std::string &what) {
            log.push_back(what);
            if (log.size() > 40) log.pop_front();
        };
        const auto history = [&] {
            std::ostringstream text;
            text << "seed " << seed << ", last steps:";
            for (const std::string &step : log)
                text << " " << step << ";";
            return text.str();
        };
        // A press just before a grab whose release comes just after leaves the key down on the
        // desktop, whatever the router does; a person presses it again, and that press and release
        // must reach the desktop: the router has let go and waits for them.
        const auto pressAgainWhatAGrabKeptDown = [&] {
            // Waits until the router has let go of the device; if it does not, this round is
            // skipped and the next check retries.
            for (const auto &[device, key] : kernel.releasesAGrabTook()) {
                note("again " + std::to_string(key));
                if (!QTest::qWaitFor([&] { return !kernel.isGrabbed(device); }, waitMilliseconds)) return;
                kernel.send(device, {event(EV_KEY, key, 1)});
                kernel.send(device, {event(EV_KEY, key, 0)});
            }
        };
        // The abandon step is drawn once per seed from 300 to 1299.
        const int abandonAt = 300 + static_cast<int>(random() % 1000);
        bool abandoned = false;

        for (int step = 0; step < 1500; ++step) {
            const int roll = static_cast<int>(random() % 100);
            const bool keyboardPresent = kernel.isPresent(keyboard);
            const bool mousePresent = kernel.isPresent(mouse);
            // Stalls only with the mouse grabbed by a running gesture tool and no button down, so
            // the stalling right press is the only button held.
            if (step >= abandonAt && !abandoned && mousePresent && feature->isGestureRunning() &&
                kernel.isGrabbed(mouse) && kernel.physicalKeysDown(mouse).empty()) {
                abandoned = true;
                note("stall");
                applications->stall();
                kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 1)});
                // If the lookup is not reached within 2 s, the stall is simply released and the
                // run continues.
                if (QTest::qWaitFor([&] { return applications->isStuck(); }, 2000)) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !feature->isGestureRunning(); }, waitMilliseconds))
                        << history();
                    // The button goes up, the stall ends and a poll starts a fresh router, as in
                    // the abandon test above.
                    kernel.send(mouse, {event(EV_KEY, BTN_RIGHT, 0)});
                    applications->release();
                    scheduler.advance(InputToolsFeature::pollSeconds);
                } else {
                    applications->release();
                }
            } else if (roll < 45 && keyboardPresent) {
                const unsigned short code = keyboardKeys[random() % std::size(keyboardKeys)];
                const bool down = kernel.physicalKeysDown(keyboard).contains(code);
                // A key already down is repeated (value 2) 30% of the time and released otherwise;
                // a key that is up is pressed.
                const int value = down ? (chance(30) ? 2 : 0) : 1;
                note("key " + std::to_string(code) + "=" + std::to_string(value));
                // Each key event comes after an MSC_SCAN event whose value is the key code.
                kernel.send(keyboard, {event(EV_MSC, MSC_SCAN, code), event(EV_KEY, code, value)});
            } else if (roll < 65 && mousePresent) {
                if (chance(50)) {
                    const unsigned short code = mouseButtons[random() % std::size(mouseButtons)];
                    const bool down = kernel.physicalKeysDown(mouse).contains(code);
                    note("button " + std::to_string(code) + "=" + std::to_string(down ? 0 : 1));
                    kernel.send(mouse, {event(EV_KEY, code, down ? 0 : 1)});
                } else if (chance(70)) {
                    // Each axis moves between -30 and 30.
                    const int dx = static_cast<int>(random() % 61) - 30, dy = static_cast<int>(random() % 61) - 30;
                    note("move");
                    kernel.send(mouse, {event(EV_REL, REL_X, dx), event(EV_REL, REL_Y, dy)});
                } else {
                    note("wheel");
                    kernel.send(mouse, {event(EV_REL, REL_WHEEL, chance(50) ? 1 : -1)});
                }
            } else if (roll < 72) {
                note("mapping switch");
                // Flips the stored switch; false keeps the switch from asking for rights.
                feature->setKeyMappingEnabled(!defaults.boolValue(QStringLiteral("doubleCommandTapEnabled")), false);
            } else if (roll < 76) {
                note("scroll switch");
                feature->setScrollReversalEnabled(!defaults.boolValue(QStringLiteral("mouseScrollReversalEnabled")),
                                                  false);
            } else if (roll < 80) {
                note("gesture switch");
                feature->setGesturesEnabled(!MouseGesturePreferences::load(defaults).isEnabled);
            } else if (roll < 84) {
                note("recording switch");
                feature->setKeyMappingRecording(chance(50));
            } else if (roll < 87) {
                note("rules reloaded");
                feature->reloadKeyMappingRules();
            } else if (roll < 92) {
                // The keyboard is chosen 60% of the time; a missing device is plugged in again,
                // and a present one is unplugged or reopened.
                const bool onKeyboard = chance(60);
                int &device = onKeyboard ? keyboard : mouse;
                if (!kernel.isPresent(device)) {
                    note("plug in");
                    // `device` refers to keyboard or mouse, so the new id replaces the old one for
                    // later steps.
                    device = kernel.plugIn(onKeyboard ? QStringLiteral("/dev/input/event1")
                                                      : QStringLiteral("/dev/input/event2"),
                                           onKeyboard ? InputDeviceKind::keyboard : InputDeviceKind::pointer);
                } else if (chance(50)) {
                    note("unplug");
                    kernel.unplug(device);
                } else {
                    note("node again");
                    kernel.reopen(device);
                }
            } else {
                note("poll");
                scheduler.advance(InputToolsFeature::pollSeconds);
            }

            // Only when no physical key is down is "nothing held on the desktop" a fair check; the
            // router gets up to 15000 ms to catch up.
            if (!kernel.anyPhysicalKeyDown()) {
                pressAgainWhatAGrabKeptDown();
                ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.desktopKeysHeld().empty(); }, 15000))
                    << kernel.desktopKeysHeld() << history();
                // Every 100th step also waits for the router to settle, then requires that nothing
                // is held at all.
                if (step % 100 == 0) {
                    settle();
                    ASSERT_EQ(kernel.desktopKeysHeld(), "") << history();
                }
            }
        }
        // Everything up, the last word: nothing is held once the router has handled it all.
        for (const int device : {keyboard, mouse})
            if (kernel.isPresent(device))
                for (const unsigned short code : kernel.physicalKeysDown(device))
                    kernel.send(device, {event(EV_KEY, code, 0)});
        // Settles after the last releases so that the final checks see everything the router has
        // handled.
        settle();
        pressAgainWhatAGrabKeptDown();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.desktopKeysHeld().empty(); }, waitMilliseconds))
            << kernel.desktopKeysHeld() << history();
        for (const int device : {keyboard, mouse})
            if (kernel.isPresent(device)) kernel.unplug(device);
    }
}
} // namespace
