#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The guide's pages, in the order the user walks through them.
enum class OnboardingStep { welcome = 0, preferences = 1, trial = 2, finish = 3 };

// The three input tools the guide can switch on, in the order it lists them.
enum class OnboardingFeature { scrollReversal = 0, rightClickGesture = 1, keyMapping = 2 };

inline size_t qHash(OnboardingFeature feature, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(feature), seed);
}

namespace OnboardingSteps {
// None outside 0...3.
std::optional<OnboardingStep> fromRawValue(int raw);
} // namespace OnboardingSteps

namespace OnboardingFeatures {
inline constexpr std::array<OnboardingFeature, 3> allCases{
    OnboardingFeature::scrollReversal, OnboardingFeature::rightClickGesture, OnboardingFeature::keyMapping};
// "scrollReversal", "rightClickGesture" or "keyMapping": the tail of the controls' names.
QString caseName(OnboardingFeature feature);
} // namespace OnboardingFeatures

// One tool as the guide last read it.
struct OnboardingFeatureState {
    bool enabled = false; // its switch is on
    bool running = false; // it takes part in the input router
    bool operator==(const OnboardingFeatureState &) const = default;
};

// One reading of the rights and the three tools.
struct OnboardingSnapshot {
    // Making the router's own device (/dev/uinput).
    bool accessibilityTrusted = false;
    // Reading the keyboards and mice (/dev/input).
    bool inputMonitoringTrusted = false;
    OnboardingFeatureState scrollReversal;
    OnboardingFeatureState rightClickGesture;
    OnboardingFeatureState keyMapping;

    const OnboardingFeatureState &state(OnboardingFeature feature) const;
    // The rights the tool needs are there: every tool needs the first, key mapping both.
    bool isPermitted(OnboardingFeature feature) const;
    // Switched on, running and permitted: only then can the user confirm having tried it.
    bool isReady(OnboardingFeature feature) const;
    // The switched-on tools, in list order.
    QList<OnboardingFeature> selectedFeatures() const;

    bool operator==(const OnboardingSnapshot &) const = default;
};
