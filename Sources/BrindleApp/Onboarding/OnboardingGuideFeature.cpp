#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"

#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleApp/Onboarding/OnboardingWindow.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "Platform/Linux/DeviceNodeWatch.h"

#include <QMetaObject>
#include <QPointer>

OnboardingGuideFeature::OnboardingGuideFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), text_(collaborators.text), forced_(collaborators.forced) {
    SettingsStore *defaults = &collaborators.defaults;
    QPointer<InputToolsFeature> inputTools(&collaborators.inputTools);
    OnboardingWindowController::Actions actions;
    actions.snapshotProvider = [defaults, inputTools] {
        return inputTools ? snapshot(*defaults, *inputTools) : OnboardingSnapshot{};
    };
    // While open, the guide reads again when a device node's rights change or a tool starts,
    // stops or is switched, and at no other time: asking for the rights opens the nodes.
    actions.followChanges = [this, deviceFolder = collaborators.deviceFolder,
                             uinputPath = collaborators.uinputPath](bool follow) {
        if (!follow) {
            nodes_.reset();
            return true;
        }
        nodes_ = std::make_unique<DeviceNodeWatch>(deviceFolder, uinputPath);
        if (!nodes_->isWatching()) {
            nodes_.reset();
            return false;
        }
        connect(nodes_.get(), &DeviceNodeWatch::changed, controller_.get(),
                &OnboardingWindowController::readingMayHaveChanged);
        return true;
    };
    // The guide shows what is missing on its own page, so switching a tool on asks for nothing.
    actions.setFeatureEnabledAction = [this, inputTools](OnboardingTool feature, bool on) {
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
        // The file kept the old switch: the tool goes back to it too, as it would at the next start.
        if (!changeStored()) inputTools->followStoredSwitches();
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
    actions.changeStored = [this] { return changeStored(); };
    controller_ = std::make_unique<OnboardingWindowController>(
        *defaults, collaborators.scheduler, std::move(actions),
        [](OnboardingWindowController &controller) { return std::make_unique<OnboardingWindow>(controller); });
    connect(&collaborators.inputTools, &InputToolsFeature::toolsChanged, controller_.get(),
            &OnboardingWindowController::readingMayHaveChanged);
}

OnboardingGuideFeature::~OnboardingGuideFeature() = default;

bool OnboardingGuideFeature::changeStored() {
    auto *window = controller_ ? dynamic_cast<OnboardingWindow *>(controller_->window()) : nullptr;
    return !SettingsFileAlerts::checkAfterChange(defaults_, text_, window && window->isVisible() ? window : nullptr);
}

void OnboardingGuideFeature::start() {
    // After the launch has run to its end, so the guide comes up over a ready application.
    QPointer<OnboardingGuideFeature> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->stopped_) return;
            if (self->controller_->opensAtLaunch(self->forced_)) self->show();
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
    reading.scrollReversal = {inputTools.isScrollReversalEnabled(), inputTools.isScrollReversalRunning()};
    reading.rightClickGesture = {MouseGesturePreferences::load(defaults).isEnabled, inputTools.isGestureRunning()};
    reading.keyMapping = {inputTools.isKeyMappingEnabled(), inputTools.isKeyMappingRunning()};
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
