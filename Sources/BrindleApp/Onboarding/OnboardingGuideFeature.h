#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleApp/Spine/InputToolsControl.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Onboarding/OnboardingWindowController.h"
#include "BrindleCore/Settings/SettingsPage.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class DeviceNodeWatch;

// The first-run guide as part of the application: it opens once the launch has run when the
// guide was never finished or skipped, or when asked on the command line; it reads and switches
// the input tools, sends the user to the settings window and comes back when that closes. The
// rights the tools lack are the input router's: reading the input devices and making its own
// device. Main thread.
class OnboardingGuideFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        SettingsStore &defaults;
        Scheduler &scheduler;
        InputToolsControl &inputTools;
        // Tells the user which rights are missing and how to grant them.
        std::function<void(InputPermissionState)> showPermissionHelp;
        // The command line asked for the guide whatever the stored answer.
        bool forced = false;
        // Where the input tools' device nodes are, watched for changes of the rights while the guide
        // is open.
        QString deviceFolder = QStringLiteral("/dev/input");
        QString uinputPath = QStringLiteral("/dev/uinput");
    };

    explicit OnboardingGuideFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~OnboardingGuideFeature() override;

    // Opens the guide after the launch has run, when it should.
    void start() override;
    // The window closes and its timer stops.
    void stop() override;

    void show() { controller_->show(); }
    // A tool started or stopped, or a switch was stored: the open guide reads again.
    void inputToolsChanged() { controller_->readingMayHaveChanged(); }
    void resumeAfterSettings() { controller_->resumeAfterSettings(); }
    OnboardingWindowController &controller() { return *controller_; }

    // One reading of the rights and the tools.
    static OnboardingSnapshot snapshot(const InputToolsControl &inputTools);
    // The settings page a tool is configured on; the general page for none.
    static SettingsPage settingsPage(std::optional<OnboardingTool> feature);

Q_SIGNALS:
    // The user asked to set a tool up: the settings window should open at its page.
    void settingsPageRequested(SettingsPage page);

private:
    bool forced_;
    bool stopped_ = false;
    // Only while the guide is open; before the controller, which may stop it as it goes.
    std::unique_ptr<DeviceNodeWatch> nodes_;
    std::unique_ptr<OnboardingWindowController> controller_;
};
