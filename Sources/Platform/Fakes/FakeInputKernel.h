#pragma once

#include "Platform/Input/InputBackend.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

// The kernel's side of input devices for tests, where /dev/uinput and EVIOCGRAB cannot be had.
// The test types on physical devices; what one sends goes to the handle that grabbed it (the
// router reads it from a socket), and while none has, to the desktop and to every open handle,
// unread until the router drains it. Each device keeps the key state EVIOCGKEY reports; a grab
// and a reading of that state are two steps, as in the kernel. The router's devices (the
// emitters) are recorded as the desktop gets them, and a destroyed one lets go of its keys as
// the kernel does. Handed over as the router's backend, it opens a new handle for every present
// device; the test thread plugs, unplugs and types (main thread), the router's thread reads and
// grabs.
class FakeInputKernel final : public InputBackend {
public:
    FakeInputKernel();
    ~FakeInputKernel() override;

    InputPermissionState permissions() const override { return {true, true}; }
    std::unique_ptr<InputEmitter> makeEmitter() override;
    void watchDevices(Added added, Removed removed) override;
    void stopWatching() override;

    // A new physical device; the watcher (if any) gets a handle on it. Returns its id.
    int plugIn(const QString &path, InputDeviceKind kind);
    // The device is gone: its handles read the end, the desktop forgets its keys, the watcher is told.
    void unplug(int device);
    // The watcher is told the node went and came back (udev setting its rights again).
    void reopen(int device);
    // One frame: the events, then SYN_REPORT.
    void send(int device, const std::vector<input_event> &events);
    // The grabbing handle's buffer overran while these frames came: the device's key state has
    // them, the handle reads only SYN_DROPPED and the SYN_REPORT that ends the frame it cut.
    void overflow(int device, const std::vector<std::vector<input_event>> &lost);
    enum class GrabMoment { justBefore, justAfter, justBeforeLettingGo };
    // As the next grab of this device is made, `key` goes down: just before it takes hold (the
    // desktop gets the press) or just after (only the grabbing handle does); or as the grab
    // that holds it next lets go, just before (only the grabbing handle gets it).
    void pressAtNextGrab(int device, unsigned short key, GrabMoment moment);
    // The same for any change of a key (1 down, 0 up); several happen in the order given.
    void changeAtNextGrab(int device, unsigned short key, int value, GrabMoment moment);

    bool isPresent(int device) const;
    bool isGrabbed(int device) const;
    std::set<unsigned short> physicalKeysDown(int device) const;
    bool anyPhysicalKeyDown() const;
    // What the desktop holds down, from each device and from the router's devices, as text for a
    // failure message; empty when nothing is held.
    std::string desktopKeysHeld() const;
    // The keys (device, key) the desktop holds only because their release came while a handle
    // grabbed the device: a press just before a grab, released just after, which no router can
    // give back; the key's next press and release end it.
    std::vector<std::pair<int, unsigned short>> releasesAGrabTook() const;
    std::set<unsigned short> routerDeviceKeysDown() const;
    // Everything the router's devices wrote, in order.
    std::vector<input_event> routerDeviceEvents() const;
    int liveEmitters() const;
    // Every event sent by a grabbed device has been read by its handle.
    bool drained() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    Added added_;
    Removed removed_;
};
