#pragma once

#include "Platform/Input/InputPipeline.h"

#include <QString>
#include <cstdint>
#include <linux/input.h>
#include <optional>
#include <set>
#include <vector>

// One keyboard or mouse the router reads: an open, non-blocking descriptor that yields the
// kernel's `input_event` records, and its exclusive grab. `setGrabbed` may be called from any
// thread (the watchdog lets go from the main thread).
class InputDevice {
public:
    enum class ReadResult { ok, gone };

    virtual ~InputDevice() = default;
    virtual QString path() const = 0;
    virtual InputDeviceKind kind() const = 0;
    virtual int descriptor() const = 0;
    virtual bool setGrabbed(bool grabbed) = 0;
    virtual bool isGrabbed() const = 0;
    // Some key or button is down now. A device is grabbed only when none is, so that no release
    // ever comes from the router's device for a press the system saw from this one.
    virtual bool hasKeysDown() const = 0;
    // The keys and buttons down now (EVIOCGKEY); none when the device cannot tell.
    virtual std::optional<std::set<std::uint16_t>> keyState() const { return std::nullopt; }
    // Appends what is ready without waiting.
    virtual ReadResult read(std::vector<input_event> &events) = 0;
};

// The router's own device, through which everything passed on or sent is written.
class InputEmitter {
public:
    virtual ~InputEmitter() = default;
    virtual bool write(const std::vector<input_event> &events) = 0;
};
