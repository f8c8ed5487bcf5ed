#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The guide's pages, in the order the user walks through them.
enum class OnboardingStep { welcome = 0, preferences = 1, trial = 2, finish = 3 };

// The three input tools the guide can switch on, in the order it lists them.
enum class OnboardingTool { scrollReversal = 0, rightClickGesture = 1, keyMapping = 2 };

inline size_t qHash(OnboardingTool feature, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(feature), seed);
}

namespace OnboardingSteps {
// None outside 0...3.
std::optional<OnboardingStep> fromRawValue(int raw);
} // namespace OnboardingSteps

namespace OnboardingTools {
inline constexpr std::array<OnboardingTool, 3> allCases{OnboardingTool::scrollReversal,
                                                        OnboardingTool::rightClickGesture, OnboardingTool::keyMapping};
// "scrollReversal", "rightClickGesture" or "keyMapping": the tail of the controls' names.
QString caseName(OnboardingTool feature);
} // namespace OnboardingTools

// One tool as the guide last read it.
struct OnboardingToolState {
    bool enabled = false; // its switch is on
    bool running = false; // it takes part in the input router
    bool operator==(const OnboardingToolState &) const = default;
};

// One reading of the rights and the three tools.
struct OnboardingSnapshot {
    // Making the router's own device (/dev/uinput).
    bool canEmitInput = false;
    // Reading the keyboards and mice (/dev/input).
    bool canReadInput = false;
    OnboardingToolState scrollReversal;
    OnboardingToolState rightClickGesture;
    OnboardingToolState keyMapping;

    const OnboardingToolState &state(OnboardingTool feature) const;
    // The rights the tool needs are there: the router that runs every tool needs both.
    bool isPermitted(OnboardingTool feature) const;
    // Switched on, running and permitted: only then can the user confirm having tried it.
    bool isReady(OnboardingTool feature) const;
    // The switched-on tools, in list order.
    QList<OnboardingTool> selectedFeatures() const;

    bool operator==(const OnboardingSnapshot &) const = default;
};
