#pragma once

#include "BrindleCore/InputTools/KeyboardTapFilter.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <mutex>
#include <set>

// The key-mapping tap on the kernel's key events: builds the flag word from the modifiers it sees
// go down and up (Caps Lock from its light, or its presses when no light is reported), hands the
// filter plain events, and writes what passes or is sent as key events of the router's device.
// A chord whose modifiers differ from the held ones gets them pressed and released around it.
class KeyboardPipeline final : public InputPipeline {
public:
    explicit KeyboardPipeline(KeyboardTapFilter::ActionRunner runAction);

    // Main thread. Running means the keyboards are grabbed and the filter sees their events.
    void setRunning(bool running);
    bool isRunning() const { return running_; }
    void setRules(QList<KeyMappingRule> rules);
    void setRecording(bool recording);

    InputDeviceKind kind() const override { return InputDeviceKind::keyboard; }
    bool wantsGrab() const override { return running_; }
    void handleFrame(const std::vector<input_event> &frame, double now, std::vector<InputEmission> &out) override;
    void releaseHeld(std::vector<InputEmission> &out) override;

    // The flag word of what is held: Caps Lock, Shift, Control, Option, Command and fn bits.
    static std::uint64_t flagsOf(const std::set<std::uint16_t> &heldEvdevKeys, bool capsLock);

private:
    void emitHeldReleases(const QList<TapKeyEvent> &ups, double now, std::vector<InputEmission> &out);
    // Appends frames that make the router's device send `event`.
    void encode(const TapKeyEvent &event, std::vector<input_event> &to);
    void trackEmitted(const input_event &event);

    std::atomic<bool> running_{false};
    std::mutex mutex_;
    KeyboardTapFilter filter_;
    std::vector<QList<TapKeyEvent>> pendingReleases_; // from the main thread, sent on the next frame
    std::set<std::uint16_t> physicalHeld_;            // modifier keys down on the grabbed keyboards
    std::set<std::uint16_t> emittedHeld_;             // modifier keys down on the router's device
    bool capsLock_ = false;
};
