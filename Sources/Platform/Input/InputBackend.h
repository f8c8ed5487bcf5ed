#pragma once

#include "Platform/Input/InputDevice.h"

#include <QString>
#include <functional>
#include <memory>

// What the input tools may do here: read the keyboards and mice (/dev/input/event*) and write
// through a device of their own (/dev/uinput). Both come from the udev rules and the `input`
// group; the application never changes them itself.
struct InputPermissionState {
    bool canReadDevices = false;  // stands in for "Input Monitoring"
    bool canCreateDevice = false; // stands in for "Accessibility"
    // Some device node exists to be granted; without any, no group or rule can help.
    bool hasDeviceNodes = true;
    bool granted() const { return canReadDevices && canCreateDevice; }
    bool operator==(const InputPermissionState &) const = default;
};

// The system side of the input router: permissions, the router's own device and the keyboards
// and mice, those present and those that come and go. Main thread.
class InputBackend {
public:
    using Added = std::function<void(std::unique_ptr<InputDevice>)>;
    using Removed = std::function<void(const QString &path)>;

    virtual ~InputBackend() = default;
    virtual InputPermissionState permissions() const = 0;
    // None when the device cannot be made.
    virtual std::unique_ptr<InputEmitter> makeEmitter() = 0;
    // Hands over every keyboard and mouse present, then those plugged in later, until `stopWatching`.
    virtual void watchDevices(Added added, Removed removed) = 0;
    virtual void stopWatching() = 0;
};
