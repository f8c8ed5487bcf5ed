#pragma once

#include "BrindleCore/InputTools/KeyboardTapFilter.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

// The key-mapping tap on the kernel's key events: builds the flag word from the modifiers it sees
// go down and up (Caps Lock from its light, or its presses when no light is reported), hands the
// filter plain events, and writes what passes or is sent as key events of the router's device.
// A mapped key holds its target's modifiers on the router's device from its down to its up, so
// the desktop's own key repeat repeats the target; when it goes up the device's modifiers go back
// to those physically held. Keys that pass meanwhile get the physical modifiers around them.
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
    // Releases asked for from the main thread go out at the router's next turn.
    std::optional<double> deadline() const override;
    void tick(double now, std::vector<InputEmission> &out) override;
    // Also forgets the modifiers held on the keyboards: the grab of one of them ended.
    void releaseHeld(std::vector<InputEmission> &out) override;

    // The flag word of what is held: Caps Lock, Shift, Control, Option, Command and fn bits.
    static std::uint64_t flagsOf(const std::set<std::uint16_t> &heldEvdevKeys, bool capsLock);

private:
    void flushPending(double now, std::vector<InputEmission> &out);
    void emitHeldReleases(const QList<TapKeyEvent> &ups, double now, std::vector<InputEmission> &out);
    // Appends frames that make the router's device send `event`.
    void encode(const TapKeyEvent &event, std::vector<input_event> &to);
    void send(std::uint16_t key, int value, std::vector<input_event> &to);
    // Presses and releases chord modifiers until the device holds exactly `wanted` of them.
    void holdModifiers(const std::set<std::uint16_t> &wanted, std::vector<input_event> &to);
    std::set<std::uint16_t> modifiersFor(std::uint64_t flags) const;
    std::set<std::uint16_t> physicalModifiers() const;
    // The modifiers the device rests on: the last held mapped key's, else the physical ones.
    void rest(std::vector<input_event> &to);
    void trackEmitted(const input_event &event);

    std::atomic<bool> running_{false};
    mutable std::mutex mutex_;
    KeyboardTapFilter filter_;
    std::vector<QList<TapKeyEvent>> pendingReleases_; // from the main thread
    std::set<std::uint16_t> physicalHeld_;            // modifier keys down on the grabbed keyboards
    std::set<std::uint16_t> emittedHeld_;             // modifier keys down on the router's device
    // Mapped keys down on the router's device (evdev code, the flags they hold), oldest first.
    std::vector<std::pair<std::uint16_t, std::uint64_t>> mappedHeld_;
    bool capsLock_ = false;
};
