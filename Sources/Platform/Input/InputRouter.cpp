#include "Platform/Input/InputRouter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int heartbeatMilliseconds = 200;

qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

InputRouter::InputRouter(std::unique_ptr<InputEmitter> emitter, std::vector<InputPipeline *> pipelines,
                         std::function<double()> now)
    : emitter_(std::move(emitter)), pipelines_(std::move(pipelines)), now_(std::move(now)) {
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
    beat();
}

InputRouter::~InputRouter() {
    stop();
    std::lock_guard lock(devicesMutex_);
    for (const auto &device : devices_)
        device->setGrabbed(false);
    devices_.clear();
    if (wakePipe_[0] >= 0) ::close(wakePipe_[0]);
    if (wakePipe_[1] >= 0) ::close(wakePipe_[1]);
}

void InputRouter::beat() { heartbeat_ = steadyMilliseconds(); }

qint64 InputRouter::millisecondsSinceHeartbeat() const { return steadyMilliseconds() - heartbeat_; }

std::size_t InputRouter::deviceCount() const {
    std::lock_guard lock(devicesMutex_);
    return devices_.size();
}

void InputRouter::addDevice(std::unique_ptr<InputDevice> device) {
    {
        std::lock_guard lock(devicesMutex_);
        devices_.push_back(std::move(device));
    }
    wake();
}

void InputRouter::removeDevice(const QString &path) {
    {
        std::lock_guard lock(devicesMutex_);
        std::erase_if(devices_, [&](const auto &device) {
            if (device->path() != path) return false;
            device->setGrabbed(false);
            return true;
        });
    }
    wake();
}

void InputRouter::wake() {
    if (wakePipe_[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakePipe_[1], &byte, 1);
}

void InputRouter::start() {
    if (running_ || abandoned_) return;
    stopRequested_ = false;
    running_ = true;
    beat();
    thread_ = std::thread([this] { run(); });
}

void InputRouter::stop() {
    stopRequested_ = true;
    wake();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    running_ = false;
    std::lock_guard lock(devicesMutex_);
    for (const auto &device : devices_)
        device->setGrabbed(false);
}

void InputRouter::abandon() {
    abandoned_ = true;
    stopRequested_ = true;
    {
        std::lock_guard lock(devicesMutex_);
        for (const auto &device : devices_)
            device->setGrabbed(false);
    }
    wake();
}

InputPipeline *InputRouter::pipelineFor(InputDeviceKind kind) const {
    for (InputPipeline *pipeline : pipelines_)
        if (pipeline->kind() == kind) return pipeline;
    return nullptr;
}

void InputRouter::updateGrabs(std::vector<Source> &sources) {
    for (Source &source : sources) {
        const InputPipeline *pipeline = pipelineFor(source.device->kind());
        const bool wanted = pipeline && pipeline->wantsGrab() && !stopRequested_;
        if (wanted == source.device->isGrabbed()) continue;
        if (wanted) {
            if (source.device->hasKeysDown()) continue; // again at the next turn, within 200 ms
            // What was read before the grab already reached the system.
            std::vector<input_event> stale;
            source.device->read(stale);
            source.frame.clear();
        }
        source.device->setGrabbed(wanted);
    }
}

void InputRouter::letGoOfEverything(std::vector<Source> &sources) {
    std::vector<InputEmission> releases;
    for (InputPipeline *pipeline : pipelines_)
        pipeline->releaseHeld(releases);
    if (!abandoned_)
        for (const InputEmission &emission : releases)
            emitter_->write(emission.events);
    for (Source &source : sources)
        source.device->setGrabbed(false);
}

void InputRouter::readSource(Source &source, double now, std::vector<InputEmission> &out, bool &gone) {
    std::vector<input_event> events;
    gone = source.device->read(events) == InputDevice::ReadResult::gone;
    if (!source.device->isGrabbed()) return; // the system has them
    InputPipeline *pipeline = pipelineFor(source.device->kind());
    for (const input_event &event : events) {
        if (event.type == EV_SYN && event.code == SYN_DROPPED) {
            source.dropping = true;
            source.frame.clear();
            continue;
        }
        if (event.type == EV_SYN && event.code == SYN_REPORT) {
            if (!source.dropping && pipeline && !source.frame.empty()) pipeline->handleFrame(source.frame, now, out);
            source.dropping = false;
            source.frame.clear();
            continue;
        }
        if (!source.dropping) source.frame.push_back(event);
    }
}

void InputRouter::schedule(std::vector<InputEmission> &emissions, double now) {
    for (InputEmission &emission : emissions) {
        if (emission.events.empty()) continue;
        if (emission.at <= now)
            emitter_->write(emission.events);
        else
            scheduled_.emplace(emission.at, std::move(emission.events));
    }
    emissions.clear();
}

void InputRouter::run() {
    std::vector<Source> sources;
    while (!stopRequested_) {
        beat();
        {
            std::lock_guard lock(devicesMutex_);
            std::vector<Source> current;
            for (const auto &device : devices_) {
                const auto it = std::find_if(sources.begin(), sources.end(),
                                             [&](const Source &source) { return source.device == device; });
                current.push_back(it != sources.end() ? std::move(*it) : Source{device, {}, false});
            }
            sources = std::move(current);
        }
        updateGrabs(sources);

        double now = now_();
        std::vector<InputEmission> out;
        for (InputPipeline *pipeline : pipelines_)
            if (const auto deadline = pipeline->deadline(); deadline && *deadline <= now) pipeline->tick(now, out);
        schedule(out, now);
        while (!scheduled_.empty() && scheduled_.begin()->first <= now) {
            emitter_->write(scheduled_.begin()->second);
            scheduled_.erase(scheduled_.begin());
        }

        double nextAt = now + heartbeatMilliseconds / 1000.0;
        for (InputPipeline *pipeline : pipelines_)
            if (const auto deadline = pipeline->deadline()) nextAt = std::min(nextAt, *deadline);
        if (!scheduled_.empty()) nextAt = std::min(nextAt, scheduled_.begin()->first);
        const int timeout = std::clamp(static_cast<int>(std::ceil((nextAt - now) * 1000)), 0, heartbeatMilliseconds);

        std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}};
        std::vector<Source *> polled;
        for (Source &source : sources)
            if (source.device->isGrabbed()) {
                fds.push_back({source.device->descriptor(), POLLIN, 0});
                polled.push_back(&source);
            }
        if (::poll(fds.data(), fds.size(), timeout) < 0) continue;
        if (stopRequested_) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        now = now_();
        std::vector<QString> gonePaths;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            bool gone = false;
            readSource(*polled[i], now, out, gone);
            schedule(out, now);
            if (gone) gonePaths.push_back(polled[i]->device->path());
        }
        for (const QString &path : gonePaths) {
            std::lock_guard lock(devicesMutex_);
            std::erase_if(devices_, [&](const auto &device) {
                if (device->path() != path) return false;
                device->setGrabbed(false);
                return true;
            });
        }
    }
    letGoOfEverything(sources);
}
