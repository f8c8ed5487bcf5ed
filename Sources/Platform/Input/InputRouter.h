#pragma once

#include "Platform/Input/InputDevice.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Reads the keyboards and mice on a thread of its own, grabs those whose tool is running, hands
// their frames to the pipelines and writes what they pass on or send through its one device.
// Its thread does nothing but read, decide and write, and beats a heartbeat at least every
// 200 ms; when it stops answering, `abandon` (the watchdog) lets go of every grab so that a
// stalled router never freezes the keyboard or the mouse. Stopping, abandoning and destroying
// always let go of every grab.
//
// Stopping lets go of every grab at once and waits a short while for the thread to let go of
// its keys and end; a thread that does not (stalled in a write or a pipeline) is not waited for:
// `stopWithin` tells the owner, which hands the router over with `detach`.
//
// Every key and button the router's device holds down is owned by the device whose frame made
// it go down. When a device's grab ends (its tool stops, it is removed or unplugged) the
// pipeline lets go of what it holds and the router releases every key that device still owns,
// so no key stays down on the router's device after its physical release went elsewhere; the
// modifiers a pipeline still holds for another device stay down.
//
// When the kernel drops a device's events (SYN_DROPPED, its buffer overran), what came up to the
// next SYN_REPORT is skipped and the device's key state is read again: a key or button the
// pipeline saw go down and that is up now goes up through the pipeline, one down now that it
// never saw goes down, as libevdev's resynchronisation does.
class InputRouter {
public:
    // `now` gives seconds of a monotonic clock; the pipelines must outlive the router.
    InputRouter(std::unique_ptr<InputEmitter> emitter, std::vector<InputPipeline *> pipelines,
                std::function<double()> now);
    ~InputRouter();

    // Any thread.
    void addDevice(std::unique_ptr<InputDevice> device);
    void removeDevice(const QString &path);
    // The pipelines' wishes changed: grab or let go on the router's thread.
    void wake();
    void start();
    // Waits for the thread for as long as it takes; what the destructor does.
    void stop();
    // Lets go of every grab now and waits up to `bound` for the thread to end. False: it did not,
    // every key has been let go as `abandon` does, and the owner must `detach` the router.
    bool stopWithin(std::chrono::milliseconds bound);
    // From the watchdog: lets go of every grab and of every key the router's device holds at
    // once, without waiting for the thread, which never writes again and ends at its next turn.
    void abandon();
    // After `abandon`: the router is no longer waited for. `keepAlive` (what owns the router and
    // its pipelines) is dropped by the thread when it ends, which may be never.
    void detach(std::shared_ptr<void> keepAlive);

    bool isRunning() const { return running_; }
    bool wasAbandoned() const { return abandoned_; }
    // Milliseconds of the steady clock since the thread last came round its loop.
    qint64 millisecondsSinceHeartbeat() const;
    std::size_t deviceCount() const;
    // How many times the thread came round its loop: a turn that started after something was
    // read means what was read has been handled.
    std::uint64_t turns() const { return turns_; }
    // The keys and buttons the router's device holds down now. Any thread.
    std::vector<std::uint16_t> keysDown() const;

private:
    struct Source {
        std::shared_ptr<InputDevice> device;
        std::uint64_t serial = 0;
        std::vector<input_event> frame;
        bool dropping = false;        // after SYN_DROPPED, until the next SYN_REPORT
        bool held = false;            // the router grabbed it and has not ended that grab yet
        std::set<std::uint16_t> down; // keys and buttons its pipeline saw go down and not up
        // While not grabbed: keys the desktop may hold down from it, as far as what was read
        // shows; the device is grabbed only once there are none.
        std::set<std::uint16_t> desktopDown;
    };
    struct Scheduled {
        std::vector<input_event> events;
        std::uint64_t owner = 0;
        bool ownModifiersOnly = false;
    };

    void run();
    void beat();
    InputPipeline *pipelineFor(InputDeviceKind kind) const;
    void updateGrabs(std::vector<Source> &sources);
    // Follows the desktop's keys of a device it has, from what the device sent meanwhile.
    static void followDesktop(Source &source, const std::vector<input_event> &events);
    bool isListed(const std::shared_ptr<InputDevice> &device) const;
    void readSource(Source &source, double now, std::vector<InputEmission> &out, bool &gone);
    void handOn(Source &source, InputPipeline *pipeline, const std::vector<input_event> &frame, double now,
                std::vector<InputEmission> &out);
    // After dropped events: brings what the pipeline saw into line with the device's key state.
    void resynchronise(Source &source, InputPipeline *pipeline, double now, std::vector<InputEmission> &out);
    void schedule(std::vector<InputEmission> &emissions, double now, std::uint64_t owner);
    void writeEmission(const std::vector<input_event> &events, std::uint64_t owner, bool ownModifiersOnly);
    // Before a chord goes down: lets up the modifiers that others hold on the router's device.
    void liftModifiersForChord(const std::vector<input_event> &events);
    // The chord is up: what was lifted for it and is still held goes down again.
    void restoreAfterChord();
    void write(const std::vector<input_event> &events, std::uint64_t owner);
    // The device's grab ended: its pipeline lets go and its keys go up.
    void endSource(const Source &source);
    void letGoOfEverything(std::vector<Source> &sources);
    // Writes the key-ups of every key owned by `owner` (all keys when `everyOwner`) but `kept`,
    // which no device owns afterwards.
    void releaseOwned(std::uint64_t owner, bool everyOwner, const std::set<std::uint16_t> &kept = {});

    std::unique_ptr<InputEmitter> emitter_;
    std::vector<InputPipeline *> pipelines_;
    std::function<double()> now_;
    std::thread thread_;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> abandoned_{false};
    std::atomic<qint64> heartbeat_{0};
    std::atomic<std::uint64_t> turns_{0};
    std::uint64_t nextSerial_ = 1; // router thread only

    mutable std::mutex devicesMutex_; // never held while a pipeline runs
    std::vector<std::shared_ptr<InputDevice>> devices_;

    // Held only while writing: the watchdog's main thread releases the keys through it.
    mutable std::mutex writeMutex_;
    bool writesClosed_ = false;
    std::map<std::uint16_t, std::uint64_t> down_; // key → serial of the device that pressed it (0: none)

    std::multimap<double, Scheduled> scheduled_; // router thread only
    std::set<std::uint16_t> chordDown_;          // keys a chord holds down; router thread only
    bool liftedForChord_ = false;                // router thread only

    std::mutex keepAliveMutex_;
    std::condition_variable threadEnded_;
    bool hasThreadEnded_ = false;
    std::shared_ptr<void> keepAlive_;
};
