#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"

#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Onboarding/InputRightsReading.h"
#include "BrindleApp/Onboarding/OnboardingWindow.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"

#include <QMetaObject>
#include <QPointer>

OnboardingGuideFeature::OnboardingGuideFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), forced_(collaborators.forced) {
    SettingsStore *defaults = &collaborators.defaults;
    QPointer<InputToolsFeature> inputTools(&collaborators.inputTools);
    OnboardingWindowController::Actions actions;
    // Once a second while open the rights are asked again only when the device nodes changed;
    // every other reading (a step, the window coming forward) asks.
    auto rights = std::make_shared<InputRightsReading>(
        [inputTools] { return inputTools ? inputTools->permissions() : InputPermissionState{}; },
        collaborators.deviceFolder, collaborators.uinputPath);
    actions.snapshotProvider = [defaults, inputTools, rights] {
        return inputTools ? snapshot(*defaults, *inputTools, rights->askNow()) : OnboardingSnapshot{};
    };
    actions.periodicSnapshotProvider = [defaults, inputTools, rights] {
        return inputTools ? snapshot(*defaults, *inputTools, rights->permissions()) : OnboardingSnapshot{};
    };
    // The guide shows what is missing on its own page, so switching a tool on asks for nothing.
    actions.setFeatureEnabledAction = [inputTools](OnboardingTool feature, bool on) {
        if (!inputTools) return;
        switch (feature) {
        case OnboardingTool::scrollReversal:
            inputTools->setScrollReversalEnabled(on, false);
            break;
        case OnboardingTool::rightClickGesture:
            inputTools->setGesturesEnabled(on);
            break;
        case OnboardingTool::keyMapping:
            inputTools->setKeyMappingEnabled(on, false);
            break;
        }
    };
    actions.openSettingsAction = [this](std::optional<OnboardingTool> feature) {
        Q_EMIT settingsPageRequested(settingsPage(feature));
    };
    // Both rights are granted the same way, so one explanation answers a press that lacks both:
    // the second request speaks only when the first did not.
    const auto help = collaborators.showPermissionHelp;
    actions.requestEmitInputAction = [inputTools, help] {
        if (inputTools && help) help(inputTools->permissions());
    };
    actions.requestReadInputAction = [inputTools, help] {
        if (inputTools && help && inputTools->permissions().canCreateDevice) help(inputTools->permissions());
    };
    controller_ = std::make_unique<OnboardingWindowController>(
        *defaults, collaborators.scheduler, std::move(actions),
        [](OnboardingWindowController &controller) { return std::make_unique<OnboardingWindow>(controller); });
}

OnboardingGuideFeature::~OnboardingGuideFeature() = default;

void OnboardingGuideFeature::start() {
    // After the launch has run to its end, so the guide comes up over a ready application.
    QPointer<OnboardingGuideFeature> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->stopped_) return;
            if (OnboardingWindowController::opensAtLaunch(self->defaults_, self->forced_)) self->show();
        },
        Qt::QueuedConnection);
}

void OnboardingGuideFeature::stop() {
    stopped_ = true;
    if (OnboardingWindowHost *window = controller_->window()) window->close();
}

OnboardingSnapshot OnboardingGuideFeature::snapshot(SettingsStore &defaults, const InputToolsFeature &inputTools) {
    return snapshot(defaults, inputTools, inputTools.permissions());
}

OnboardingSnapshot OnboardingGuideFeature::snapshot(SettingsStore &defaults, const InputToolsFeature &inputTools,
                                                    InputPermissionState rights) {
    OnboardingSnapshot reading;
    reading.canEmitInput = rights.canCreateDevice;
    reading.canReadInput = rights.canReadDevices;
    reading.scrollReversal = {defaults.boolValue(QLatin1String(InputToolsFeature::scrollReversalKey)),
                              inputTools.isScrollReversalRunning()};
    reading.rightClickGesture = {MouseGesturePreferences::load(defaults).isEnabled, inputTools.isGestureRunning()};
    reading.keyMapping = {defaults.boolValue(QLatin1String(InputToolsFeature::keyMappingKey)),
                          inputTools.isKeyMappingRunning()};
    return reading;
}

SettingsPage OnboardingGuideFeature::settingsPage(std::optional<OnboardingTool> feature) {
    if (!feature) return SettingsPage::general;
    switch (*feature) {
    case OnboardingTool::scrollReversal:
        return SettingsPage::scrollReversal;
    case OnboardingTool::rightClickGesture:
        return SettingsPage::rightClickGesture;
    case OnboardingTool::keyMapping:
        return SettingsPage::globalShortcut;
    }
    return SettingsPage::general;
}
