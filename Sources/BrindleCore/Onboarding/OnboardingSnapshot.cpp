/*
 * Answers questions about one reading of the rights and the tools. state() maps a tool to its
 * field, and isReady() and selectedFeatures() build on it.
 */
#include "BrindleCore/Onboarding/OnboardingSnapshot.h"

std::optional<OnboardingStep> OnboardingSteps::fromRawValue(int raw) {
    // A stored value outside 0...3, such as 7, gives none.
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<OnboardingStep>(raw);
}

QString OnboardingTools::caseName(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return QStringLiteral("scrollReversal");
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("rightClickGesture");
    case OnboardingTool::keyMapping:
        return QStringLiteral("keyMapping");
    }
    // Reached only for a value outside the enum's cases, which gives an empty name.
    return {};
}

const OnboardingToolState &OnboardingSnapshot::state(OnboardingTool feature) const {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return scrollReversal;
    case OnboardingTool::rightClickGesture:
        return rightClickGesture;
    case OnboardingTool::keyMapping:
        return keyMapping;
    }
    // A value outside the enum falls back to the scroll reversal state, so a reference is still
    // returned.
    return scrollReversal;
}

bool OnboardingSnapshot::isPermitted(OnboardingTool) const { return canEmitInput && canReadInput; }

bool OnboardingSnapshot::isReady(OnboardingTool feature) const {
    const OnboardingToolState &tool = state(feature);
    return tool.enabled && tool.running && isPermitted(feature);
}

QList<OnboardingTool> OnboardingSnapshot::selectedFeatures() const {
    QList<OnboardingTool> selected;
    // Walking allCases keeps the list order whatever order the tools were switched on.
    for (OnboardingTool feature : OnboardingTools::allCases)
        if (state(feature).enabled) selected.append(feature);
    return selected;
}
