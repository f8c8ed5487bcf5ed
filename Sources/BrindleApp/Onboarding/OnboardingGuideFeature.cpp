#include "BrindleApp/Onboarding/OnboardingGuideFeature.h"

#include "BrindleApp/Onboarding/OnboardingWindow.h"
#include "Platform/Linux/DeviceNodeWatch.h"

#include <QMetaObject>
#include <QPointer>

namespace {
InputTool inputTool(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return InputTool::scrollReversal;
    case OnboardingTool::rightClickGesture:
        return InputTool::mouseGestures;
    case OnboardingTool::keyMapping:
        break;
    }
    return InputTool::keyMapping;
}
} // namespace

OnboardingGuideFeature::OnboardingGuideFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), forced_(collaborators.forced) {
    SettingsStore *defaults = &collaborators.defaults;
    InputToolsControl *inputTools = &collaborators.inputTools;
    // The application's features go in the order they were made, the tools before the guide: a
    // tool set that is a QObject is followed, so that nothing reaches it once it is gone.
    const QPointer<QObject> toolsObject(dynamic_cast<QObject *>(inputTools));
    const bool followed = toolsObject != nullptr;
    const auto toolsLeft = [toolsObject, followed] { return !followed || toolsObject; };
    OnboardingWindowController::Actions actions;
    actions.snapshotProvider = [inputTools, toolsLeft] {
        return toolsLeft() ? snapshot(*inputTools) : OnboardingSnapshot{};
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
    // The guide shows what is missing on its own page, so switching a tool on asks for nothing. A
    // switch the file refused leaves the tool as it was.
    actions.setFeatureEnabledAction = [inputTools, toolsLeft](OnboardingTool feature, bool on) {
        if (toolsLeft()) inputTools->setEnabled(inputTool(feature), on, false);
    };
    actions.openSettingsAction = [this](std::optional<OnboardingTool> feature) {
        Q_EMIT settingsPageRequested(settingsPage(feature));
    };
    // Both rights are granted the same way, so one explanation answers a press that lacks both:
    // the second request speaks only when the first did not.
    const auto help = collaborators.showPermissionHelp;
    actions.requestEmitInputAction = [inputTools, toolsLeft, help] {
        if (toolsLeft() && help) help(inputTools->rights());
    };
    actions.requestReadInputAction = [inputTools, toolsLeft, help] {
        if (toolsLeft() && help && inputTools->rights().canCreateDevice) help(inputTools->rights());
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
            if (self->controller_->opensAtLaunch(self->forced_)) self->show();
        },
        Qt::QueuedConnection);
}

void OnboardingGuideFeature::stop() {
    stopped_ = true;
    if (OnboardingWindowHost *window = controller_->window()) window->close();
}

OnboardingSnapshot OnboardingGuideFeature::snapshot(const InputToolsControl &inputTools) {
    const InputPermissionState rights = inputTools.rights();
    const auto state = [&](OnboardingTool feature) {
        const InputTool tool = inputTool(feature);
        return OnboardingToolState{inputTools.isEnabled(tool), inputTools.isRunning(tool)};
    };
    OnboardingSnapshot reading;
    reading.canEmitInput = rights.canCreateDevice;
    reading.canReadInput = rights.canReadDevices;
    reading.scrollReversal = state(OnboardingTool::scrollReversal);
    reading.rightClickGesture = state(OnboardingTool::rightClickGesture);
    reading.keyMapping = state(OnboardingTool::keyMapping);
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
