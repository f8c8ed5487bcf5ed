#pragma once

#include "Platform/Input/InputEmission.h"

#include <linux/input.h>
#include <optional>
#include <vector>

enum class InputDeviceKind { keyboard, pointer };

// One tool's handling of the frames of one kind of device, run on the router's thread. It must
// never block: it reads its configuration under a short lock and hands slow work (system actions)
// to the main thread. Everything it does not swallow it appends to `out` to be re-emitted.
class InputPipeline {
public:
    virtual ~InputPipeline() = default;
    virtual InputDeviceKind kind() const = 0;
    // Whether devices of its kind must be grabbed now: some tool of it is running. Any thread.
    virtual bool wantsGrab() const = 0;
    // One frame, without its SYN_REPORT, from a grabbed device, read at `now`.
    virtual void handleFrame(const std::vector<input_event> &frame, double now, std::vector<InputEmission> &out) = 0;
    // When `tick` has work to do.
    virtual std::optional<double> deadline() const { return std::nullopt; }
    virtual void tick(double, std::vector<InputEmission> &) {}
    // The router stops or lets go of its devices: whatever the pipeline holds pressed is let go.
    virtual void releaseHeld(std::vector<InputEmission> &) {}
};
