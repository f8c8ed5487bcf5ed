/*
 * Plays the kernel's input side for tests on one mutex-guarded State that the kernel object, every
 * handle it opens and every emitter it makes share. A device's frame goes through deliver: it
 * updates the device's own key state, then gives the frame to the grabbing handle alone or, with
 * no grab, to the desktop record and to every handle of that device, each through its own
 * nonblocking packet socket. Handles take and drop grabs through grabInKernel, which also plays
 * the key changes a test queued for that grab. Emitters only record what they write, and the
 * test's queries read State under the same lock.
 */
#include "Platform/Fakes/FakeInputKernel.h"

#include "Platform/Input/DescriptorInputDevice.h"

#include <fcntl.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

struct FakeInputKernel::State {
    struct Device {
        QString path;
        InputDeviceKind kind = InputDeviceKind::keyboard;
        bool present = true;
        std::set<unsigned short> down;        // the device's own key state
        std::set<unsigned short> desktopDown; // what the desktop saw go down from it
        // Down on the desktop only because their release came while a handle grabbed the device.
        std::set<unsigned short> releaseTaken;
        struct Change {
            unsigned short key = 0;
            int value = 0;
            GrabMoment moment = GrabMoment::justBefore;
        };
        std::vector<Change> atGrab; // made at the next grab
    };
    struct Handle {
        int device = 0;
        int kernelEnd = -1; // the kernel writes here; the router reads the other end
        int routerEnd = -1;
        // Only grabInKernel sets this, and it refuses a second grab, so at most one handle per
        // device has it.
        bool grabbed = false;
    };

    mutable std::mutex mutex;
    std::map<int, Device> devices;
    // Keyed by the KernelHandle's address, which its methods use to find their own entry; the
    // entry lives until that handle is destroyed.
    std::map<const void *, Handle> handles;
    // One key set per live emitter: made empty with the emitter and erased by its destructor, so
    // the map's size counts the live ones.
    std::map<int, std::set<unsigned short>> emitterDown;
    std::vector<input_event> emitted;
    // Ids start at 1 and are never reused; an unplugged device keeps its entry, so at(id) stays
    // valid for it.
    int nextDevice = 1;
    int nextEmitter = 1;

    // Only EV_KEY with value 1 or 0 changes the set; an autorepeat (value 2) and every other event
    // type leave it as it is.
    static void apply(std::set<unsigned short> &keys, const input_event &event) {
        if (event.type != EV_KEY) return;
        if (event.value == 1) keys.insert(event.code);
        if (event.value == 0) keys.erase(event.code);
    }

    // Other send failures are ignored too; MSG_NOSIGNAL keeps a closed reader from raising
    // SIGPIPE, and a handle whose kernel end unplug closed gets nothing.
    static void post(const Handle &handle, const std::vector<input_event> &frame) {
        // A full buffer drops the frame whole, as the kernel drops what a reader left unread.
        if (handle.kernelEnd >= 0) [[maybe_unused]]
            const ssize_t ignored =
                ::send(handle.kernelEnd, frame.data(), frame.size() * sizeof(input_event), MSG_DONTWAIT | MSG_NOSIGNAL);
    }

    // Locked. The grabbing handle alone gets the frame; while none grabs, the desktop and every
    // open handle do.
    void deliver(int id, const std::vector<input_event> &frame) {
        // The device's own state follows every frame, grabbed or not, which is what keyState and
        // hasKeysDown report.
        Device &device = devices.at(id);
        for (const input_event &event : frame)
            apply(device.down, event);
        for (auto &entry : handles)
            if (entry.second.device == id && entry.second.grabbed) {
                // Example: key 30 pressed with no grab puts 30 in desktopDown; released under a
                // grab, desktopDown keeps 30 and releaseTaken gains it.
                for (const input_event &event : frame)
                    if (event.type == EV_KEY && event.value == 0 && device.desktopDown.contains(event.code))
                        device.releaseTaken.insert(event.code);
                post(entry.second, frame);
                return;
            }
        // The desktop only sees frames while nothing grabs, so desktopDown is left untouched by
        // the branch above.
        for (const input_event &event : frame)
            apply(device.desktopDown, event);
        // Continuing the example: once an ungrabbed release of 30 clears desktopDown, releaseTaken
        // drops 30 as well.
        std::erase_if(device.releaseTaken, [&](unsigned short key) { return !device.desktopDown.contains(key); });
        for (auto &entry : handles)
            if (entry.second.device == id) post(entry.second, frame);
    }

    // Callers hold the lock already, as deliver requires.
    void changeKey(int id, unsigned short key, int value) {
        deliver(id, {InputEvents::make(EV_KEY, key, value), InputEvents::make(EV_SYN, SYN_REPORT, 0)});
    }
};

namespace {
// One open node of a device: reads come from its socket, the grab and the key state from the kernel.
class KernelHandle final : public DescriptorInputDevice {
public:
    KernelHandle(std::shared_ptr<FakeInputKernel::State> state, int routerEnd, const QString &path,
                 InputDeviceKind kind)
        : DescriptorInputDevice(routerEnd, path, kind, false), state_(std::move(state)) {}
    // Closes only the kernel end (unless unplug did); erasing the entry ends any grab it held, so
    // deliver goes back to the desktop.
    ~KernelHandle() override {
        std::lock_guard lock(state_->mutex);
        const auto it = state_->handles.find(this);
        if (it == state_->handles.end()) return;
        if (it->second.kernelEnd >= 0) ::close(it->second.kernelEnd);
        state_->handles.erase(it);
    }
    // An unplugged device has its key state cleared and reports no key down here.
    bool hasKeysDown() const override {
        std::lock_guard lock(state_->mutex);
        const auto &device = state_->devices.at(state_->handles.at(this).device);
        return device.present && !device.down.empty();
    }
    std::optional<std::set<std::uint16_t>> keyState() const override {
        std::lock_guard lock(state_->mutex);
        const auto &device = state_->devices.at(state_->handles.at(this).device);
        return std::set<std::uint16_t>(device.down.begin(), device.down.end());
    }

protected:
    // Order per call: queued justBefore changes (grabbing only) reach the desktop and every
    // handle; justBeforeLettingGo changes (releasing only) reach this still-grabbing handle alone;
    // then the EBUSY check, then the flag, then justAfter changes (grabbing only) reach this
    // handle alone.
    bool grabInKernel(bool grabbed) override {
        std::lock_guard lock(state_->mutex);
        auto &self = state_->handles.at(this);
        auto &device = state_->devices.at(self.device);
        // Grabbing passes justBefore and justAfter; letting go passes only justBeforeLettingGo.
        // Matching changes run in the order queued and are then removed, so each plays once.
        const auto changeAt = [&](FakeInputKernel::GrabMoment moment) {
            if (grabbed != (moment != FakeInputKernel::GrabMoment::justBeforeLettingGo)) return;
            for (const auto &change : device.atGrab)
                if (change.moment == moment) state_->changeKey(self.device, change.key, change.value);
            std::erase_if(device.atGrab, [&](const auto &change) { return change.moment == moment; });
        };
        // Runs even when the grab is then refused, and those changes are consumed.
        changeAt(FakeInputKernel::GrabMoment::justBefore);
        if (self.grabbed) changeAt(FakeInputKernel::GrabMoment::justBeforeLettingGo);
        if (grabbed)
            for (const auto &entry : state_->handles)
                if (entry.first != this && entry.second.device == self.device && entry.second.grabbed)
                    return false; // EBUSY
        self.grabbed = grabbed;
        changeAt(FakeInputKernel::GrabMoment::justAfter);
        return true;
    }

private:
    std::shared_ptr<FakeInputKernel::State> state_;
};

class KernelEmitter final : public InputEmitter {
public:
    KernelEmitter(std::shared_ptr<FakeInputKernel::State> state, int id) : state_(std::move(state)), id_(id) {}
    ~KernelEmitter() override {
        std::lock_guard lock(state_->mutex);
        state_->emitterDown.erase(id_); // the kernel lets go of a destroyed device's keys
    }
    // Never fails; the emitter's own key set follows apply while emitted keeps every event, SYN
    // frames and repeats included.
    bool write(const std::vector<input_event> &events) override {
        std::lock_guard lock(state_->mutex);
        auto &down = state_->emitterDown[id_];
        for (const input_event &event : events)
            FakeInputKernel::State::apply(down, event);
        state_->emitted.insert(state_->emitted.end(), events.begin(), events.end());
        return true;
    }

private:
    std::shared_ptr<FakeInputKernel::State> state_;
    int id_;
};

// ends[0] becomes the handle's reading end and ends[1] the kernel's writing end; both are
// nonblocking so post never waits.
std::unique_ptr<InputDevice> openHandle(const std::shared_ptr<FakeInputKernel::State> &state, int id) {
    int ends[2];
    // Packets: a frame is read whole or dropped whole, never cut by a full buffer.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    // Taken after the socket pair is made, since only State needs guarding.
    std::lock_guard lock(state->mutex);
    const auto &device = state->devices.at(id);
    auto handle = std::make_unique<KernelHandle>(state, ends[0], device.path, device.kind);
    state->handles[handle.get()] = {id, ends[1], ends[0], false};
    return handle;
}
} // namespace

// State is shared, so handles and emitters that outlive this object still find it.
FakeInputKernel::FakeInputKernel() : state_(std::make_shared<State>()) {}
FakeInputKernel::~FakeInputKernel() = default;

std::unique_ptr<InputEmitter> FakeInputKernel::makeEmitter() {
    std::lock_guard lock(state_->mutex);
    const int id = state_->nextEmitter++;
    // Inserts the empty set now, so liveEmitters counts an emitter that has not written yet.
    state_->emitterDown[id];
    return std::make_unique<KernelEmitter>(state_, id);
}

void FakeInputKernel::watchDevices(Added added, Removed removed) {
    added_ = std::move(added);
    removed_ = std::move(removed);
    // Ids are gathered first and handles opened after the lock is released, because openHandle
    // takes the same lock.
    std::vector<int> present;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto &entry : state_->devices)
            if (entry.second.present) present.push_back(entry.first);
    }
    for (const int id : present)
        if (auto handle = openHandle(state_, id); handle && added_) added_(std::move(handle));
}

// Handles already handed out stay open and keep receiving frames.
void FakeInputKernel::stopWatching() {
    added_ = nullptr;
    removed_ = nullptr;
}

int FakeInputKernel::plugIn(const QString &path, InputDeviceKind kind) {
    int id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextDevice++;
        State::Device device;
        device.path = path;
        device.kind = kind;
        state_->devices[id] = device;
    }
    // Without a watcher the device exists but no handle is opened on it.
    if (added_)
        if (auto handle = openHandle(state_, id)) added_(std::move(handle));
    return id;
}

void FakeInputKernel::unplug(int id) {
    QString path;
    {
        std::lock_guard lock(state_->mutex);
        State::Device &device = state_->devices.at(id);
        device.present = false;
        device.down.clear();
        device.desktopDown.clear();
        device.releaseTaken.clear();
        path = device.path;
        // Closing the kernel end makes the handle read end of input; kernelEnd -1 then keeps post
        // and the destructor from using it again.
        for (auto &entry : state_->handles)
            if (entry.second.device == id && entry.second.kernelEnd >= 0) {
                ::close(entry.second.kernelEnd);
                entry.second.kernelEnd = -1;
            }
    }
    // Called outside the lock, with the path the handle was opened on.
    if (removed_) removed_(path);
}

void FakeInputKernel::reopen(int id) {
    QString path;
    {
        std::lock_guard lock(state_->mutex);
        path = state_->devices.at(id).path;
    }
    // Earlier handles are left as they are; the new handle is a second one on the same device.
    if (removed_) removed_(path);
    if (added_)
        if (auto handle = openHandle(state_, id)) added_(std::move(handle));
}

// SYN_REPORT is appended before locking; frames for an unplugged device are dropped.
void FakeInputKernel::send(int id, const std::vector<input_event> &events) {
    std::vector<input_event> frame = events;
    frame.push_back(InputEvents::make(EV_SYN, SYN_REPORT, 0));
    std::lock_guard lock(state_->mutex);
    if (!state_->devices.at(id).present) return;
    state_->deliver(id, frame);
}

void FakeInputKernel::overflow(int id, const std::vector<std::vector<input_event>> &lost) {
    std::lock_guard lock(state_->mutex);
    State::Device &device = state_->devices.at(id);
    // The lost frames reach the key state only: neither the desktop record nor any handle sees
    // them.
    for (const auto &frame : lost)
        for (const input_event &event : frame)
            State::apply(device.down, event);
    // Only a grabbing handle is told of the loss; with no grab, nothing is posted.
    for (const auto &entry : state_->handles)
        if (entry.second.device == id && entry.second.grabbed)
            State::post(entry.second,
                        {InputEvents::make(EV_SYN, SYN_DROPPED, 0), InputEvents::make(EV_SYN, SYN_REPORT, 0)});
}

void FakeInputKernel::pressAtNextGrab(int id, unsigned short key, GrabMoment moment) {
    changeAtNextGrab(id, key, 1, moment);
}

// Changes queue per device and are played in the order given when their moment comes.
void FakeInputKernel::changeAtNextGrab(int id, unsigned short key, int value, GrabMoment moment) {
    std::lock_guard lock(state_->mutex);
    state_->devices.at(id).atGrab.push_back({key, value, moment});
}

bool FakeInputKernel::isPresent(int id) const {
    std::lock_guard lock(state_->mutex);
    return state_->devices.at(id).present;
}

bool FakeInputKernel::isGrabbed(int id) const {
    std::lock_guard lock(state_->mutex);
    for (const auto &entry : state_->handles)
        if (entry.second.device == id && entry.second.grabbed) return true;
    return false;
}

std::set<unsigned short> FakeInputKernel::physicalKeysDown(int id) const {
    std::lock_guard lock(state_->mutex);
    return state_->devices.at(id).down;
}

// Unplugged devices are skipped.
bool FakeInputKernel::anyPhysicalKeyDown() const {
    std::lock_guard lock(state_->mutex);
    for (const auto &entry : state_->devices)
        if (entry.second.present && !entry.second.down.empty()) return true;
    return false;
}

// Example: device path "kbd" holding 30 and emitter 1 holding 42 give "kbd holds 30; router device
// 1 holds 42; ".
std::string FakeInputKernel::desktopKeysHeld() const {
    std::lock_guard lock(state_->mutex);
    std::ostringstream text;
    for (const auto &entry : state_->devices)
        for (const unsigned short key : entry.second.desktopDown)
            text << entry.second.path.toStdString() << " holds " << key << "; ";
    for (const auto &entry : state_->emitterDown)
        for (const unsigned short key : entry.second)
            text << "router device " << entry.first << " holds " << key << "; ";
    return text.str();
}

// Pairs come in device-id order, then key order.
std::vector<std::pair<int, unsigned short>> FakeInputKernel::releasesAGrabTook() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::pair<int, unsigned short>> keys;
    for (const auto &entry : state_->devices)
        for (const unsigned short key : entry.second.releaseTaken)
            keys.emplace_back(entry.first, key);
    return keys;
}

// The union over all live emitters: a key two emitters hold appears once.
std::set<unsigned short> FakeInputKernel::routerDeviceKeysDown() const {
    std::lock_guard lock(state_->mutex);
    std::set<unsigned short> keys;
    for (const auto &entry : state_->emitterDown)
        keys.insert(entry.second.begin(), entry.second.end());
    return keys;
}

std::vector<input_event> FakeInputKernel::routerDeviceEvents() const {
    std::lock_guard lock(state_->mutex);
    return state_->emitted;
}

// Counts emitters made and not yet destroyed, whether or not they hold keys.
int FakeInputKernel::liveEmitters() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->emitterDown.size());
}

bool FakeInputKernel::drained() const {
    std::lock_guard lock(state_->mutex);
    for (const auto &entry : state_->handles) {
        int waiting = 0;
        // Only grabbed handles count; a FIONREAD that fails is taken as nothing waiting.
        if (entry.second.grabbed && ::ioctl(entry.second.routerEnd, FIONREAD, &waiting) == 0 && waiting > 0)
            return false;
    }
    return true;
}
