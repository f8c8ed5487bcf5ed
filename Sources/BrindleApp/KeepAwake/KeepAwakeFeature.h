#pragma once

#include "BrindleApp/KeepAwake/DisplaySleepController.h"
#include "BrindleApp/KeepAwake/KeepAwakeActions.h"
#include "BrindleApp/KeepAwake/KeepAwakeController.h"
#include "BrindleApp/KeepAwake/SleepSettingsPage.h"
#include "BrindleApp/Spine/Feature.h"

#include <QObject>
#include <functional>
#include <memory>

class StatusPanelModel;

// Keep-awake (the helper's lease) and display sleep, with the panel's sleep state and the sleep
// settings page following the controller. A leftover lease of an earlier run is dropped at launch; at shut-down the
// display sleep's inhibitor goes first, then this user's lease. Main thread.
class KeepAwakeFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        KeepAwakeLocations locations;
        SettingsStore &settings;
        Scheduler &scheduler;
        // Runs the service manager.
        std::shared_ptr<ProcessRunner> runner;
        // Installs the helper as root.
        std::shared_ptr<PrivilegedRunner> privileged;
        AppLanguage language;
        IdleInhibitor &inhibitor;
        DisplayPower &display;
        StatusPanelModel &model;
    };

    explicit KeepAwakeFeature(Collaborators collaborators, QObject *parent = nullptr);

    void start() override;
    void stop() override;
    // The sleep page.
    QList<SettingsPageSource *> settingsPages() override { return {&page_}; }

    // The panel toolbar's two buttons.
    void toggleKeepAwake();
    void startDisplaySleep();
    // The task tracker's latest answer about running tasks.
    void updateRunningTasks(bool running);

    KeepAwakeController &keepAwake() { return keepAwake_; }
    DisplaySleepController &displaySleep() { return displaySleep_; }

Q_SIGNALS:
    // Keep-awake changed as asked, or the display sleeps while tasks keep the machine awake (every
    // 2 s): the task list shows what it means for the running tasks.
    void tasksRefreshWanted();
    // Before the confirmation and before the display goes off: the menu, the panel and the
    // island get out of the way.
    void surfacesShouldClose();

private:
    void showState();

    StatusPanelModel &model_;
    KeepAwakeController keepAwake_;
    DisplaySleepController displaySleep_;
    KeepAwakeActions actions_;
    SleepSettingsPage page_;
    bool stopped_ = false;
};
