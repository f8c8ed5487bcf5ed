#include "BrindleCore/Onboarding/OnboardingSnapshot.h"

std::optional<OnboardingStep> OnboardingSteps::fromRawValue(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<OnboardingStep>(raw);
}

QString OnboardingFeatures::caseName(OnboardingFeature feature) {
    switch (feature) {
    case OnboardingFeature::scrollReversal:
        return QStringLiteral("scrollReversal");
    case OnboardingFeature::rightClickGesture:
        return QStringLiteral("rightClickGesture");
    case OnboardingFeature::keyMapping:
        return QStringLiteral("keyMapping");
    }
    return {};
}

const OnboardingFeatureState &OnboardingSnapshot::state(OnboardingFeature feature) const {
    switch (feature) {
    case OnboardingFeature::scrollReversal:
        return scrollReversal;
    case OnboardingFeature::rightClickGesture:
        return rightClickGesture;
    case OnboardingFeature::keyMapping:
        return keyMapping;
    }
    return scrollReversal;
}

bool OnboardingSnapshot::isPermitted(OnboardingFeature feature) const {
    return accessibilityTrusted && (feature != OnboardingFeature::keyMapping || inputMonitoringTrusted);
}

bool OnboardingSnapshot::isReady(OnboardingFeature feature) const {
    const OnboardingFeatureState &tool = state(feature);
    return tool.enabled && tool.running && isPermitted(feature);
}

QList<OnboardingFeature> OnboardingSnapshot::selectedFeatures() const {
    QList<OnboardingFeature> selected;
    for (OnboardingFeature feature : OnboardingFeatures::allCases)
        if (state(feature).enabled) selected.append(feature);
    return selected;
}
