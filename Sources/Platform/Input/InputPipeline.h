#pragma once

#include "Platform/Input/InputEmission.h"

#include <cstdint>
#include <linux/input.h>
#include <optional>
#include <set>
#include <vector>

enum class InputDeviceKind { keyboard, pointer };

// One tool's handling of the frames of one kind of device, run on the router's thread. It must
// never block: it reads its configuration under a short lock and hands slow work (system actions)
// to the main thread. Everything it does not swallow it appends to `out` to be re-emitted.
// Devices are told apart by the router's serial for each grabbed handle (never 0).
class InputPipeline {
public:
    virtual ~InputPipeline() = default;
    virtual InputDeviceKind kind() const = 0;
    // Whether devices of its kind must be grabbed now: some tool of it is running. Any thread.
    virtual bool wantsGrab() const = 0;
    // One frame, without its SYN_REPORT, from the grabbed `device`, read at `now`.
    virtual void handleFrame(std::uint64_t device, const std::vector<input_event> &frame, double now,
                             std::vector<InputEmission> &out) = 0;
    // When `tick` has work to do.
    virtual std::optional<double> deadline() const { return std::nullopt; }
    virtual void tick(double, std::vector<InputEmission> &) {}
    // The grab of one device ended (its tool stopped, it was removed or unplugged): whatever the
    // pipeline holds for it is let go; what it holds for the others stays.
    virtual void releaseDevice(std::uint64_t, std::vector<InputEmission> &) {}
    // The router stops or lets go of every device: whatever the pipeline holds is let go.
    virtual void releaseHeld(std::vector<InputEmission> &) {}
    // Keys the pipeline keeps down on the router's device for the devices still grabbed (the
    // modifiers held on another keyboard): the router leaves them down when a device's grab ends.
    virtual std::set<std::uint16_t> keysKeptDown() const { return {}; }
    // The router let these keys up on its device, for another pipeline's chord: they are no
    // longer down there.
    virtual void keysLifted(const std::set<std::uint16_t> &) {}
    // That chord is up: the keys lifted for it that the pipeline still wants down go down again.
    virtual void chordEnded(std::vector<InputEmission> &) {}
};
