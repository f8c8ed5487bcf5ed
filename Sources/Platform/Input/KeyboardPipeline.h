#pragma once

#include "BrindleCore/InputTools/KeyboardTapFilter.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// The key-mapping tap on the kernel's key events: builds the flag word from the modifiers it sees
// go down and up on each keyboard (Caps Lock from its light, or its presses when no light is
// reported), hands the filter plain events, and writes what passes or is sent as key events of
// the router's device.
//
// The modifiers the router's device holds follow the last key still held: a mapped key holds its
// target's modifiers from its down to its up, so the desktop's own key repeat repeats the target;
// a key that passes gets the modifiers held on the keyboards, and keeps them while it is held.
// Whenever the device lets a modifier up that went down with no key after it, and the user did
// not make exactly that tap, the guard key goes down and up first: no desktop then takes it for a
// tap of that modifier (the overview on Super, the menu bar on Alt). A tap that fires a rule is
// guarded the same way: its release when it fires on the release, the second press's release when
// a double tap fires on the press, and the release of a press of the rule's key that the pause
// after a fire swallowed. The first tap of a double tap has gone to the desktop by then.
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
    void handleFrame(std::uint64_t device, const std::vector<input_event> &frame, double now,
                     std::vector<InputEmission> &out) override;
    // Releases asked for from the main thread go out at the router's next turn.
    std::optional<double> deadline() const override;
    void tick(double now, std::vector<InputEmission> &out) override;
    void releaseDevice(std::uint64_t device, std::vector<InputEmission> &out) override;
    void releaseHeld(std::vector<InputEmission> &out) override;
    std::set<std::uint16_t> keysKeptDown() const override;
    void keysLifted(const std::set<std::uint16_t> &keys) override;
    void chordEnded(std::vector<InputEmission> &out) override;

    // The flag word of what is held: Caps Lock, Shift, Control, Option, Command and fn bits.
    static std::uint64_t flagsOf(const std::set<std::uint16_t> &heldEvdevKeys, bool capsLock);

private:
    // A key held on a keyboard and down on the router's device.
    struct HeldKey {
        std::uint64_t device = 0;
        std::uint16_t physical = 0; // the keyboard's key
        std::uint16_t sent = 0;     // the key down on the router's device
        bool mapped = false;
        std::uint64_t flags = 0; // a mapped key's target modifiers
    };
    // A chord modifier down on the router's device.
    struct SentModifier {
        bool own = false;        // the user's press, passed as it was
        bool keyBetween = false; // another key went down after it
    };
    // The frames being written for one frame read.
    struct Writer {
        std::vector<input_event> events;
        std::vector<input_event> passing; // untouched events of the frame read, kept together
        void flush();
    };

    void flushPending(double now, std::vector<InputEmission> &out);
    void emitHeldReleases(const QList<TapKeyEvent> &ups, double now, std::vector<InputEmission> &out);
    void handleKey(std::uint64_t device, const input_event &event, std::uint16_t mac, double now, Writer &w);
    void handleModifier(std::uint64_t device, const input_event &event, std::uint16_t mac, double now, Writer &w);
    void passKey(std::uint64_t device, const input_event &event, Writer &w);
    void sendMapped(std::uint64_t device, std::uint16_t physical, const TapKeyEvent &target, Writer &w);
    void sendInjected(const QList<TapKeyEvent> &injected, Writer &w);
    // `firedTap`: the release completed a tap that fired a rule.
    void passModifierRelease(const input_event &event, bool firedTap, Writer &w);

    // Records what the device holds after `event` is written.
    void noteSent(const input_event &event, bool own);
    void send(std::uint16_t key, int value, Writer &w);
    void guard(Writer &w);
    // Presses and releases chord modifiers until the device holds exactly `wanted` of them.
    void holdModifiers(const std::set<std::uint16_t> &wanted, Writer &w);
    // The modifiers of the last held key: a mapped key's target's, else those on the keyboards.
    void rest(Writer &w);
    std::set<std::uint16_t> modifiersFor(std::uint64_t flags) const;
    std::set<std::uint16_t> physicalModifiers() const;
    std::set<std::uint16_t> sentModifiers() const;
    std::set<std::uint16_t> physicalKeys() const;
    bool heldOnAKeyboard(std::uint16_t key) const;
    bool followsKeyboards() const { return held_.empty() || !held_.back().mapped; }
    std::vector<HeldKey>::iterator findHeld(std::uint64_t device, std::uint16_t physical);
    bool anyHeldSends(std::uint16_t key) const;

    std::atomic<bool> running_{false};
    mutable std::mutex mutex_;
    KeyboardTapFilter filter_;
    std::vector<QList<TapKeyEvent>> pendingReleases_;          // from the main thread
    std::map<std::uint64_t, std::set<std::uint16_t>> pressed_; // keys down on each grabbed keyboard
    std::map<std::uint16_t, SentModifier> sent_;               // chord modifiers down on the router's device
    std::vector<HeldKey> held_;                                // oldest first
    bool capsLock_ = false;
};
