#pragma once

#include "Platform/Input/DescriptorInputDevice.h"

#include <atomic>
#include <memory>

// A keyboard over a descriptor that mirrors its grab where a test can still read it after the
// router destroyed the device.
class MirroredKeyboard final : public DescriptorInputDevice {
public:
    MirroredKeyboard(int descriptor, QString path, std::shared_ptr<std::atomic<bool>> grabbed)
        : DescriptorInputDevice(descriptor, std::move(path), InputDeviceKind::keyboard, false),
          grabbed_(std::move(grabbed)) {}
    bool setGrabbed(bool grabbed) override {
        const bool done = DescriptorInputDevice::setGrabbed(grabbed);
        *grabbed_ = isGrabbed();
        return done;
    }

private:
    std::shared_ptr<std::atomic<bool>> grabbed_;
};
