#pragma once

#include "Platform/Input/InputDevice.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Reads the keyboards and mice on a thread of its own, grabs those whose tool is running, hands
// their frames to the pipelines and writes what they pass on or send through its one device.
// Its thread does nothing but read, decide and write, and beats a heartbeat at least every
// 200 ms; when it stops answering, `abandon` (the watchdog) lets go of every grab so that a
// stalled router never freezes the keyboard or the mouse. Stopping, abandoning and destroying
// always let go of every grab.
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
    void stop();
    // From the watchdog: lets go of every grab at once without waiting for the thread, which
    // ends at its next turn.
    void abandon();

    bool isRunning() const { return running_; }
    bool wasAbandoned() const { return abandoned_; }
    // Milliseconds of the steady clock since the thread last came round its loop.
    qint64 millisecondsSinceHeartbeat() const;
    std::size_t deviceCount() const;

private:
    struct Source {
        std::shared_ptr<InputDevice> device;
        std::vector<input_event> frame;
        bool dropping = false; // after SYN_DROPPED, until the next SYN_REPORT
    };

    void run();
    void beat();
    InputPipeline *pipelineFor(InputDeviceKind kind) const;
    void updateGrabs(std::vector<Source> &sources);
    void readSource(Source &source, double now, std::vector<InputEmission> &out, bool &gone);
    void schedule(std::vector<InputEmission> &emissions, double now);
    void letGoOfEverything(std::vector<Source> &sources);

    std::unique_ptr<InputEmitter> emitter_;
    std::vector<InputPipeline *> pipelines_;
    std::function<double()> now_;
    std::thread thread_;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> abandoned_{false};
    std::atomic<qint64> heartbeat_{0};

    mutable std::mutex devicesMutex_; // never held while a pipeline runs
    std::vector<std::shared_ptr<InputDevice>> devices_;
    std::multimap<double, std::vector<input_event>> scheduled_; // router thread only
};
