#pragma once

#include <cstdint>
#include <optional>
#include <set>

// Recognises one or two quick taps of a modifier key alone. Times are seconds of a monotonic clock
// that the caller reads when it handles the event, so tests drive it with plain numbers.
class ModifierTapSequence {
public:
    struct Configuration {
        std::set<std::uint16_t> keyCodes; // any one of them counts as a tap; never empty
        int requiredTapCount = 2;         // 1 or 2
        double maximumInterval = 0.3;     // first press to second press of a double tap
        double maximumHoldDuration = 0.4; // a single tap's press must end sooner than this
        double cooldownDuration = 0.5;    // presses after a fire are ignored this long
        bool operator==(const Configuration &) const = default;
    };

    struct ActivePress {
        std::uint16_t keyCode = 0;
        double beganAt = 0;
        bool operator==(const ActivePress &) const = default;
    };

    struct Event {
        enum class Kind { modifierDown, modifierUp, keyDown, otherModifier };
        Kind kind = Kind::keyDown;
        std::uint16_t keyCode = 0; // for modifierDown and modifierUp
        static Event modifierDown(std::uint16_t key) { return {Kind::modifierDown, key}; }
        static Event modifierUp(std::uint16_t key) { return {Kind::modifierUp, key}; }
        static Event keyDown() { return {Kind::keyDown, 0}; }
        static Event otherModifier() { return {Kind::otherModifier, 0}; }
        bool operator==(const Event &) const = default;
    };

    static constexpr double maximumInterval = 0.3;
    static constexpr double maximumHoldDuration = 0.4;
    static constexpr double cooldownDuration = 0.5;
    // Both Command keys, tapped twice.
    static Configuration defaultConfiguration();
    // A rule's keys and count with the standard timings.
    static Configuration configuration(std::set<std::uint16_t> keyCodes, int tapCount);

    explicit ModifierTapSequence(Configuration configuration) : configuration_(std::move(configuration)) {}

    // True when the event completes a tap. A double tap fires on its second press; a single tap on
    // the release of a short press.
    bool registerEvent(const Event &event, double at);
    // Forgets a tap under way; a cooldown stays.
    void cancel();
    bool isTracking() const { return activePress_ || firstTapAt_; }
    // A press at `at` falls in the pause after a fire: it is ignored, and starts no tap.
    bool isPausedAt(double at) const { return cooldownEndsAt_ && at < *cooldownEndsAt_; }

    const Configuration &configuration() const { return configuration_; }
    const std::optional<ActivePress> &activePress() const { return activePress_; }
    const std::optional<double> &firstTapAt() const { return firstTapAt_; }
    const std::optional<double> &cooldownEndsAt() const { return cooldownEndsAt_; }

private:
    bool modifierDown(std::uint16_t key, double at);
    bool modifierUp(std::uint16_t key, double at);
    void fire(double at);

    Configuration configuration_;
    std::optional<ActivePress> activePress_;
    std::optional<double> firstTapAt_;
    std::optional<double> cooldownEndsAt_;
};
