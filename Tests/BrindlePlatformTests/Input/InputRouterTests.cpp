/*
 * Drives a real InputRouter through Unix socket pairs that take the place of an evdev device and
 * of the output device. The test writes input_event frames into one socket and reads what the
 * router emitted from the other. The fixture owns both pairs and hands the router's end of each to
 * a DescriptorInputDevice or a DescriptorInputEmitter. The tests cover grabbing only while a
 * pipeline runs, dropping a device whose socket closes, waiting for keys to be up before a grab,
 * the watchdog letting go when the router stalls, and letting go when the router is destroyed.
 */
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "InputTestSupport.h"
#include "MirroredKeyboard.h"
#include "Platform/Input/DescriptorInputDevice.h"
#include "Platform/Input/InputRouter.h"
#include "Platform/Input/InputRouterWatchdog.h"
#include "Platform/Input/KeyboardPipeline.h"
#include "RouterWaits.h"

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// This is the upper bound, in milliseconds, for each qWaitFor here, so a slow machine gets time to
// pass.
constexpr int waitMilliseconds = 10000;

// Each router is given this as its time source: seconds since the steady clock's epoch.
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A pair of connected sockets: the router holds one end, the test the other.
struct SocketPair {
    int router = -1;
    int test = -1;
    // Only the router's end is made non-blocking, so the router's reads return at once when
    // nothing is queued. The test's writes and reads on its own end block.
    SocketPair() {
        int ends[2];
        // SOCK_CLOEXEC keeps both ends out of any program started with exec.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair");
        router = ends[0];
        test = ends[1];
        ::fcntl(router, F_SETFL, O_NONBLOCK);
    }
};

// Appends the SYN_REPORT that ends an evdev frame, then writes the whole frame in one call; a
// short write fails the test. The events are taken by value, so the caller's vector is left as it
// was.
void writeFrame(int fd, std::vector<input_event> events) {
    events.push_back(InputEvents::make(EV_SYN, SYN_REPORT, 0));
    ASSERT_EQ(::write(fd, events.data(), events.size() * sizeof(input_event)),
              static_cast<ssize_t>(events.size() * sizeof(input_event)));
}

// Reads what the router sent until `count` key changes arrived or ten seconds passed.
std::vector<KeyChange> readKeyChanges(int fd, std::size_t count) {
    std::vector<input_event> events;
    std::vector<KeyChange> changes;
    QElapsedTimer waited;
    waited.start();
    // The 100 ms poll lets the loop check the ten-second limit again while nothing arrives. It can
    // return fewer changes than asked for, and the caller's comparison then shows what is missing.
    while (changes.size() < count && waited.elapsed() < 10000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        input_event event;
        // Events other than EV_KEY, such as the SYN_REPORT after each frame, are read and dropped.
        // A partial read is dropped as well.
        if (::read(fd, &event, sizeof event) == sizeof event && event.type == EV_KEY)
            changes.push_back({event.code, event.value});
    }
    return changes;
}

struct RouterFixture : ::testing::Test {
    SocketPair deviceEnds;
    SocketPair emitterEnds;
    DescriptorInputDevice *keyboard = nullptr;

    // The router owns the device after addDevice. The raw pointer kept here lets a test ask
    // isGrabbed for as long as the router holds the device.
    void addKeyboard(InputRouter &router) {
        auto device = std::make_unique<DescriptorInputDevice>(deviceEnds.router, QStringLiteral("/dev/input/event3"),
                                                              InputDeviceKind::keyboard, false);
        keyboard = device.get();
        router.addDevice(std::move(device));
    }
};

TEST_F(RouterFixture, DoubleSuperThroughTheDevicesSendsTheChord) {
    KeyboardPipeline pipeline{{}};
    // The rule fires on two taps of either Super key and sends C with 0x140000, which is Command
    // plus Control. Super is already held, so only Ctrl is added around C.
    pipeline.setRules(
        {{QUuid::createUuid(), KeyMappingTrigger::modifierTap({MacKeyCode::rightCommand, MacKeyCode::command}, 2),
          KeyMappingShortcut{MacKeyCode::c, 0x140000}, QString(), true}});
    InputRouter router(std::make_unique<DescriptorInputEmitter>(emitterEnds.router), {&pipeline}, monotonicSeconds);
    addKeyboard(router);
    router.start();
    // No pipeline is running yet, so the router must not grab within 300 ms.
    EXPECT_FALSE(QTest::qWaitFor([&] { return keyboard->isGrabbed(); }, 300)); // no tool runs: not grabbed

    pipeline.setRunning(true);
    router.wake();
    ASSERT_TRUE(RouterWaits::grabTaken(router, [&] { return keyboard->isGrabbed(); }));
    writeFrame(deviceEnds.test, {key(KEY_A, 1)});
    writeFrame(deviceEnds.test, {key(KEY_A, 0)});
    writeFrame(deviceEnds.test, {key(KEY_LEFTMETA, 1)});
    writeFrame(deviceEnds.test, {key(KEY_LEFTMETA, 0)});
    writeFrame(deviceEnds.test, {key(KEY_LEFTMETA, 1)});
    writeFrame(deviceEnds.test, {key(KEY_LEFTMETA, 0)});
    // A passes untouched, and the first Super tap passes as itself. The second Super press fires
    // the rule at once, so Ctrl and C come between that press and its release.
    const std::vector<KeyChange> expected{{KEY_A, 1},        {KEY_A, 0},        {KEY_LEFTMETA, 1}, {KEY_LEFTMETA, 0},
                                          {KEY_LEFTMETA, 1}, {KEY_LEFTCTRL, 1}, {KEY_C, 1},        {KEY_C, 0},
                                          {KEY_LEFTCTRL, 0}, {KEY_LEFTMETA, 0}};
    EXPECT_EQ(readKeyChanges(emitterEnds.test, expected.size()), expected);

    // stop has released the grab by the time it returns, and the next line checks this without
    // waiting.
    router.stop();
    EXPECT_FALSE(keyboard->isGrabbed());
}

TEST_F(RouterFixture, UnpluggedDeviceIsDropped) {
    KeyboardPipeline pipeline{{}};
    pipeline.setRunning(true);
    InputRouter router(std::make_unique<DescriptorInputEmitter>(emitterEnds.router), {&pipeline}, monotonicSeconds);
    addKeyboard(router);
    router.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return router.deviceCount() == 1 && keyboard->isGrabbed(); }, waitMilliseconds));
    ::close(deviceEnds.test);
    // The test's end was closed, so the router's reads on its end see end of file, and the router
    // removes the device.
    EXPECT_TRUE(QTest::qWaitFor([&] { return router.deviceCount() == 0; }, waitMilliseconds));
}

// Reports a key held down until the test lets it up, and counts how often the router found it so.
class HeldKeyDevice final : public DescriptorInputDevice {
public:
    explicit HeldKeyDevice(int descriptor)
        : DescriptorInputDevice(descriptor, QStringLiteral("/dev/input/event5"), InputDeviceKind::keyboard, false) {}
    // Each call made while the key is down is counted, so foundDown tells how many times the
    // router looked before grabbing. Both fields are atomic because the router thread calls this
    // while the test thread reads them.
    bool hasKeysDown() const override {
        const bool down = keyDown;
        if (down) ++foundDown;
        return down;
    }
    std::atomic<bool> keyDown{true};
    mutable std::atomic<int> foundDown{0};
};

TEST_F(RouterFixture, WaitsForEveryKeyToBeUpBeforeGrabbing) {
    KeyboardPipeline pipeline{{}};
    pipeline.setRunning(true);
    InputRouter router(std::make_unique<DescriptorInputEmitter>(emitterEnds.router), {&pipeline}, monotonicSeconds);
    auto device = std::make_unique<HeldKeyDevice>(deviceEnds.router);
    HeldKeyDevice *held = device.get();
    router.addDevice(std::move(device));
    router.start();
    // The router grabs, looks and lets go while a key is down; a second look means it let go of
    // the first grab and tried again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held->foundDown >= 2; }, waitMilliseconds));
    // With the key up, the next look finds nothing down, and the router keeps the grab.
    held->keyDown = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return held->isGrabbed(); }, waitMilliseconds));
}

// A pipeline that stalls on its first frame until the test lets it go.
class StallingPipeline final : public InputPipeline {
public:
    InputDeviceKind kind() const override { return InputDeviceKind::keyboard; }
    bool wantsGrab() const override { return true; }
    // Blocks the router thread inside handleFrame until letGo is set, so the router stops making
    // progress and the watchdog has a stall to find. stalled tells the test that the frame
    // arrived.
    void handleFrame(std::uint64_t, const std::vector<input_event> &, double, std::vector<InputEmission> &) override {
        std::unique_lock lock(mutex);
        stalled = true;
        released.wait(lock, [this] { return letGo; });
    }
    // The mutex guards both flags. released is notified after letGo is set.
    std::mutex mutex;
    std::condition_variable released;
    bool stalled = false;
    bool letGo = false;
};

TEST_F(RouterFixture, WatchdogLetsGoOfEveryGrabWhenTheRouterStalls) {
    StallingPipeline pipeline;
    InputRouter router(std::make_unique<DescriptorInputEmitter>(emitterEnds.router), {&pipeline}, monotonicSeconds);
    // Once started, the watchdog observes the router on its own; a direct call to check returns
    // false while the router is making progress.
    InputRouterWatchdog watchdog(router);
    addKeyboard(router);
    router.start();
    watchdog.start();
    ASSERT_TRUE(RouterWaits::grabTaken(router, [&] { return keyboard->isGrabbed(); }));
    EXPECT_FALSE(watchdog.check()); // a healthy router is left alone

    writeFrame(deviceEnds.test, {key(KEY_A, 1)});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(pipeline.mutex);
            return pipeline.stalled;
        },
        waitMilliseconds));
    QElapsedTimer sinceStall;
    sinceStall.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->isGrabbed(); }, waitMilliseconds));
    // 700 ms rather than a full second allows for the time that passes between the stall and the
    // test seeing it.
    EXPECT_GE(sinceStall.elapsed(), 700); // not before the router went quiet for a second
    // wasAbandoned reports that the watchdog took the grabs away from the router.
    EXPECT_TRUE(router.wasAbandoned());

    {
        std::lock_guard lock(pipeline.mutex);
        // letGo is set under the lock and the notify comes after it, so the wait's predicate sees
        // true however the wake-up races.
        pipeline.letGo = true;
    }
    pipeline.released.notify_all();
    router.stop(); // the thread ends and grabs nothing again
    EXPECT_FALSE(keyboard->isGrabbed());
}

TEST_F(RouterFixture, DestroyingARunningRouterLetsGo) {
    KeyboardPipeline pipeline{{}};
    pipeline.setRunning(true);
    // The flag is shared with the MirroredKeyboard, so the test can still read it after the router
    // and the device it owns are destroyed.
    auto grabbed = std::make_shared<std::atomic<bool>>(false);
    auto router = std::make_unique<InputRouter>(std::make_unique<DescriptorInputEmitter>(emitterEnds.router),
                                                std::vector<InputPipeline *>{&pipeline}, monotonicSeconds);
    router->addDevice(
        std::make_unique<MirroredKeyboard>(deviceEnds.router, QStringLiteral("/dev/input/event4"), grabbed));
    router->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabbed->load(); }, waitMilliseconds));
    // Destroying the router without calling stop must still release the grab.
    router.reset();
    EXPECT_FALSE(grabbed->load());
}
} // namespace
