#include "Platform/Input/InputRouter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int heartbeatMilliseconds = 200;

// Reads everything the device has queued: what was left would be taken for what came later.
// False when it keeps coming faster than it is read.
bool readAll(InputDevice &device, std::vector<input_event> &events) {
    for (int round = 0; round < 64; ++round) {
        const std::size_t before = events.size();
        if (device.read(events) == InputDevice::ReadResult::gone || events.size() == before) return true;
    }
    return false;
}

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

std::vector<std::uint16_t> InputRouter::keysDown() const {
    std::lock_guard lock(writeMutex_);
    std::vector<std::uint16_t> keys;
    for (const auto &entry : down_)
        keys.push_back(entry.first);
    return keys;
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
    wake(); // the thread releases what the device still holds on the router's device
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
    {
        std::lock_guard lock(keepAliveMutex_);
        hasThreadEnded_ = false;
    }
    thread_ = std::thread([this] {
        run();
        std::shared_ptr<void> keep;
        {
            std::lock_guard lock(keepAliveMutex_);
            keep = std::move(keepAlive_);
            keepAlive_ = std::make_shared<int>(0); // marks the thread as ended for `detach`
            hasThreadEnded_ = true;
            threadEnded_.notify_all();
        }
        // `keep` may own this router: nothing of it is touched after it is dropped here.
    });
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

bool InputRouter::stopWithin(std::chrono::milliseconds bound) {
    stopRequested_ = true;
    {
        // A grab the thread makes meanwhile sees the request and lets go again.
        std::lock_guard lock(devicesMutex_);
        for (const auto &device : devices_)
            device->setGrabbed(false);
    }
    wake();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        bool ended = false;
        {
            std::unique_lock lock(keepAliveMutex_);
            ended = threadEnded_.wait_for(lock, bound, [this] { return hasThreadEnded_; });
        }
        if (!ended) {
            abandon();
            return false;
        }
    }
    stop();
    return true;
}

void InputRouter::abandon() {
    abandoned_ = true;
    stopRequested_ = true;
    {
        std::lock_guard lock(devicesMutex_);
        for (const auto &device : devices_)
            device->setGrabbed(false);
    }
    // A thread stalled inside a write keeps the lock: its device is then left as it is.
    std::unique_lock lock(writeMutex_, std::try_to_lock);
    if (lock.owns_lock() && !writesClosed_) {
        std::vector<input_event> ups;
        for (const auto &entry : down_)
            ups.push_back(InputEvents::make(EV_KEY, entry.first, 0));
        if (!ups.empty()) {
            ups.push_back(InputEvents::make(EV_SYN, SYN_REPORT, 0));
            emitter_->write(ups);
        }
        down_.clear();
        writesClosed_ = true;
    }
    wake();
}

void InputRouter::detach(std::shared_ptr<void> keepAlive) {
    {
        std::lock_guard lock(keepAliveMutex_);
        if (!keepAlive_) {
            keepAlive_ = std::move(keepAlive); // the thread still runs: it drops the owner when it ends
            return;
        }
    }
    // The thread has ended already: the caller's reference goes here, on its own thread.
}

InputPipeline *InputRouter::pipelineFor(InputDeviceKind kind) const {
    for (InputPipeline *pipeline : pipelines_)
        if (pipeline->kind() == kind) return pipeline;
    return nullptr;
}

void InputRouter::write(const std::vector<input_event> &events, std::uint64_t owner) {
    std::lock_guard lock(writeMutex_);
    if (writesClosed_ || abandoned_) return;
    emitter_->write(events);
    for (const input_event &event : events) {
        if (event.type != EV_KEY) continue;
        if (event.value == 0)
            down_.erase(event.code);
        else if (event.value == 1) // a repeat changes no key's state
            down_.try_emplace(event.code, owner);
    }
}

void InputRouter::releaseOwned(std::uint64_t owner, bool everyOwner, const std::set<std::uint16_t> &kept) {
    std::vector<input_event> ups;
    {
        std::lock_guard lock(writeMutex_);
        for (auto &entry : down_) {
            if (!everyOwner && entry.second != owner) continue;
            if (kept.contains(entry.first))
                entry.second = 0;
            else
                ups.push_back(InputEvents::make(EV_KEY, entry.first, 0));
        }
    }
    if (ups.empty()) return;
    std::vector<input_event> frame;
    InputEvents::appendFrame(frame, ups);
    write(frame, owner);
}

void InputRouter::endSource(const Source &source) {
    if (!source.held) return; // nothing of it ever reached the router's device
    std::vector<InputEmission> releases;
    std::set<std::uint16_t> kept;
    if (InputPipeline *pipeline = pipelineFor(source.device->kind())) {
        pipeline->releaseDevice(source.serial, releases);
        kept = pipeline->keysKeptDown();
    }
    for (const InputEmission &emission : releases)
        write(emission.events, source.serial); // at once, whatever time they were meant for
    releaseOwned(source.serial, false, kept);
}

void InputRouter::followDesktop(Source &source, const std::vector<input_event> &events) {
    bool dropped = false;
    for (const input_event &event : events) {
        if (event.type == EV_SYN && event.code == SYN_DROPPED) dropped = true;
        if (event.type != EV_KEY) continue;
        if (event.value == 1) source.desktopDown.insert(event.code);
        if (event.value == 0) source.desktopDown.erase(event.code);
    }
    if (!dropped) return;
    // Some went missing here, not with the desktop: what is up now is up there too.
    const std::set<std::uint16_t> state = source.device->keyState().value_or(std::set<std::uint16_t>{});
    std::erase_if(source.desktopDown, [&](std::uint16_t key) { return !state.contains(key); });
}

void InputRouter::updateGrabs(std::vector<Source> &sources) {
    for (Source &source : sources) {
        const InputPipeline *pipeline = pipelineFor(source.device->kind());
        const bool wanted = pipeline && pipeline->wantsGrab() && !stopRequested_;
        if (wanted == source.device->isGrabbed()) continue;
        if (!wanted) {
            source.device->setGrabbed(false);
            endSource(source);
            source.held = false;
            continue;
        }
        // A key or button held now has its press with the system, which must get its release
        // too: the device is tried again at a later turn (within 200 ms), once all are up. Each
        // try that grabbed and let go again would swallow what came meanwhile, so none is made.
        if (source.device->hasKeysDown()) continue;
        // What waits to be read came while nothing grabbed the device: the system has it, and
        // holds whatever went down in it and not up. All of it is read first: a device that
        // sends faster than it is read is tried again later.
        std::vector<input_event> stale;
        const bool drained = readAll(*source.device, stale);
        followDesktop(source, stale);
        if (!drained || !source.desktopDown.empty()) continue;
        if (!source.device->setGrabbed(true)) continue;
        // What came after that read reached the system too if it came before the grab, and this
        // handle alone if after: nothing tells which. A press among it may be one the system has
        // and whose release comes to this handle alone: let go again, and wait until the key has
        // gone up where the system sees it. A device removed, or a router abandoned, meanwhile
        // lets go too: the grab is no longer this turn's. So does a flood that never ends.
        std::vector<input_event> queued;
        bool letGo = !readAll(*source.device, queued);
        for (const input_event &event : queued)
            if (event.type == EV_KEY && event.value == 1) {
                source.desktopDown.insert(event.code);
                letGo = true;
            }
        if (letGo || stopRequested_ || !isListed(source.device)) {
            source.device->setGrabbed(false);
            // What came between that read and letting go reached this handle alone, a release
            // too: the system still holds such a key. Read now, before a later turn takes it for
            // something the system saw, a release counts for nothing, so the key stays held here
            // until the system gets its next press and release.
            std::vector<input_event> during;
            readAll(*source.device, during);
            for (const input_event &event : during)
                if (event.type == EV_KEY && event.value == 1) source.desktopDown.insert(event.code);
            continue;
        }
        source.frame.clear();
        source.dropping = false;
        source.down.clear();
        source.held = true;
    }
}

bool InputRouter::isListed(const std::shared_ptr<InputDevice> &device) const {
    std::lock_guard lock(devicesMutex_);
    return std::find(devices_.begin(), devices_.end(), device) != devices_.end();
}

void InputRouter::letGoOfEverything(std::vector<Source> &sources) {
    std::vector<InputEmission> releases;
    for (InputPipeline *pipeline : pipelines_)
        pipeline->releaseHeld(releases);
    for (const InputEmission &emission : releases)
        write(emission.events, 0);
    releaseOwned(0, true);
    scheduled_.clear();
    chordDown_.clear();
    liftedForChord_ = false;
    for (Source &source : sources)
        source.device->setGrabbed(false);
}

void InputRouter::readSource(Source &source, double now, std::vector<InputEmission> &out, bool &gone) {
    std::vector<input_event> events;
    gone = source.device->read(events) == InputDevice::ReadResult::gone;
    if (!source.device->isGrabbed()) return; // the system has them
    InputPipeline *pipeline = pipelineFor(source.device->kind());
    for (const input_event &event : events) {
        if (stopRequested_) return;
        if (event.type == EV_SYN && event.code == SYN_DROPPED) {
            source.dropping = true;
            source.frame.clear();
            continue;
        }
        if (event.type == EV_SYN && event.code == SYN_REPORT) {
            if (source.dropping)
                resynchronise(source, pipeline, now, out);
            else if (!source.frame.empty())
                handOn(source, pipeline, source.frame, now, out);
            source.dropping = false;
            source.frame.clear();
            continue;
        }
        if (!source.dropping) source.frame.push_back(event);
    }
}

void InputRouter::handOn(Source &source, InputPipeline *pipeline, const std::vector<input_event> &frame, double now,
                         std::vector<InputEmission> &out) {
    for (const input_event &event : frame) {
        if (event.type != EV_KEY) continue;
        if (event.value == 1) source.down.insert(event.code);
        if (event.value == 0) source.down.erase(event.code);
    }
    if (pipeline) pipeline->handleFrame(source.serial, frame, now, out);
}

void InputRouter::resynchronise(Source &source, InputPipeline *pipeline, double now, std::vector<InputEmission> &out) {
    // A device that cannot tell its state lets go of everything: a key stuck down is worse than
    // one to press again.
    const std::set<std::uint16_t> state = source.device->keyState().value_or(std::set<std::uint16_t>{});
    std::vector<input_event> ups;
    std::vector<input_event> downs;
    for (const std::uint16_t key : source.down)
        if (!state.contains(key)) ups.push_back(InputEvents::make(EV_KEY, key, 0));
    for (const std::uint16_t key : state)
        if (!source.down.contains(key)) downs.push_back(InputEvents::make(EV_KEY, key, 1));
    // Releases first: a modifier let go meanwhile must not reach a key pressed meanwhile.
    if (!ups.empty()) handOn(source, pipeline, ups, now, out);
    if (!downs.empty()) handOn(source, pipeline, downs, now, out);
}

void InputRouter::schedule(std::vector<InputEmission> &emissions, double now, std::uint64_t owner) {
    for (InputEmission &emission : emissions) {
        if (emission.events.empty()) continue;
        if (emission.at <= now)
            writeEmission(emission.events, owner, emission.ownModifiersOnly);
        else
            scheduled_.emplace(emission.at, Scheduled{std::move(emission.events), owner, emission.ownModifiersOnly});
    }
    emissions.clear();
}

void InputRouter::writeEmission(const std::vector<input_event> &events, std::uint64_t owner, bool ownModifiersOnly) {
    if (ownModifiersOnly) liftModifiersForChord(events);
    write(events, owner);
    if (!ownModifiersOnly) return;
    for (const input_event &event : events) {
        if (event.type != EV_KEY) continue;
        if (event.value == 1) chordDown_.insert(event.code);
        if (event.value == 0) chordDown_.erase(event.code);
    }
    if (chordDown_.empty()) restoreAfterChord();
}

void InputRouter::restoreAfterChord() {
    if (!liftedForChord_) return;
    liftedForChord_ = false;
    // A modifier held through a gesture is down again at once, not only at the next key: a
    // Shift-click right after the gesture must still be one.
    std::vector<InputEmission> restored;
    for (InputPipeline *pipeline : pipelines_)
        pipeline->chordEnded(restored);
    for (const InputEmission &emission : restored)
        write(emission.events, 0);
}

void InputRouter::liftModifiersForChord(const std::vector<input_event> &events) {
    const bool presses = std::any_of(events.begin(), events.end(),
                                     [](const input_event &e) { return e.type == EV_KEY && e.value == 1; });
    if (!presses) return;
    std::set<std::uint16_t> lifted;
    {
        std::lock_guard lock(writeMutex_);
        for (const auto &entry : down_)
            if (InputEvents::isChordModifier(entry.first) && !chordDown_.contains(entry.first))
                lifted.insert(entry.first);
    }
    if (lifted.empty()) return;
    liftedForChord_ = true;
    // The guard first: a modifier the user pressed alone must not end as a tap of its own. What is
    // still held goes down again once the chord is up.
    std::vector<input_event> frames;
    InputEvents::appendGuard(frames);
    std::vector<input_event> ups;
    for (const std::uint16_t key : lifted)
        ups.push_back(InputEvents::make(EV_KEY, key, 0));
    InputEvents::appendFrame(frames, ups);
    write(frames, 0);
    for (InputPipeline *pipeline : pipelines_)
        pipeline->keysLifted(lifted);
}

void InputRouter::run() {
    std::vector<Source> sources;
    while (!stopRequested_) {
        beat();
        ++turns_;
        std::vector<Source> ended;
        {
            std::lock_guard lock(devicesMutex_);
            std::vector<Source> current;
            for (const auto &device : devices_) {
                const auto it = std::find_if(sources.begin(), sources.end(),
                                             [&](const Source &source) { return source.device == device; });
                if (it != sources.end()) {
                    current.push_back(std::move(*it));
                    sources.erase(it);
                } else {
                    current.push_back(Source{device, nextSerial_++, {}, false, false, {}, {}});
                }
            }
            ended = std::move(sources);
            sources = std::move(current);
        }
        for (const Source &source : ended)
            endSource(source); // removed: its grab ended in `removeDevice`
        updateGrabs(sources);

        double now = now_();
        std::vector<InputEmission> out;
        for (InputPipeline *pipeline : pipelines_)
            if (const auto deadline = pipeline->deadline(); deadline && *deadline <= now) pipeline->tick(now, out);
        schedule(out, now, 0);
        while (!scheduled_.empty() && scheduled_.begin()->first <= now) {
            const Scheduled &due = scheduled_.begin()->second;
            writeEmission(due.events, due.owner, due.ownModifiersOnly);
            scheduled_.erase(scheduled_.begin());
        }

        double nextAt = now + heartbeatMilliseconds / 1000.0;
        for (InputPipeline *pipeline : pipelines_)
            if (const auto deadline = pipeline->deadline()) nextAt = std::min(nextAt, *deadline);
        if (!scheduled_.empty()) nextAt = std::min(nextAt, scheduled_.begin()->first);
        const int timeout = std::clamp(static_cast<int>(std::ceil((nextAt - now) * 1000)), 0, heartbeatMilliseconds);

        std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}};
        std::vector<std::size_t> polled;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i].device->isGrabbed()) {
                fds.push_back({sources[i].device->descriptor(), POLLIN, 0});
                polled.push_back(i);
            }
        if (::poll(fds.data(), fds.size(), timeout) < 0) continue;
        if (stopRequested_) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        now = now_();
        std::vector<std::shared_ptr<InputDevice>> gone;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            // Once stopping, no pipeline sees another frame: an owner that no longer waits for
            // this thread may already have gone with what the pipelines ask.
            if (stopRequested_) break;
            if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Source &source = sources[polled[i]];
            bool isGone = false;
            readSource(source, now, out, isGone);
            schedule(out, now, source.serial);
            if (isGone) gone.push_back(source.device);
        }
        if (!gone.empty()) {
            std::lock_guard lock(devicesMutex_);
            std::erase_if(devices_, [&](const auto &device) {
                if (std::find(gone.begin(), gone.end(), device) == gone.end()) return false;
                device->setGrabbed(false);
                return true;
            });
        } // the next turn releases what they held
    }
    letGoOfEverything(sources);
}
