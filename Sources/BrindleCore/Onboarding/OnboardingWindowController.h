#pragma once

#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Onboarding/OnboardingSnapshot.h"
#include "BrindleCore/Onboarding/OnboardingWindowHost.h"
#include "BrindleCore/Settings/Setting.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

// The first-run guide: its page, the latest reading of the rights and tools, and the tools the
// user confirmed trying. It knows the tools only through the actions it is given, and its window
// only through the host its factory makes on first show. While the window is open it reads again
// whenever it is told the reading may have changed (or, with nobody to tell it, every second), so
// grants and tools changed elsewhere show without any action in the guide; the view redraws only
// when that reading differs from the last.
// Main thread.
class OnboardingWindowController final : public QObject {
    Q_OBJECT
public:
    using Step = OnboardingStep;
    using Tool = OnboardingTool;
    using Snapshot = OnboardingSnapshot;

    // Once true, the application no longer opens the guide at launch.
    static inline const QString completedKey = QStringLiteral("varnelOnboardingCompleted");
    static constexpr double refreshSeconds = 1.0;

    struct Actions {
        std::function<Snapshot()> snapshotProvider;
        // Starts (true) or stops (false) calling `readingMayHaveChanged()` for every change the
        // reading depends on, and answers whether it can. When it cannot, or none is given, the
        // guide reads again every `refreshSeconds` while open.
        std::function<bool(bool)> followChanges;
        std::function<void(Tool, bool)> setFeatureEnabledAction;
        // None: the settings' general page.
        std::function<void(std::optional<Tool>)> openSettingsAction;
        std::function<void()> requestEmitInputAction;
        std::function<void()> requestReadInputAction;
    };
    using WindowFactory = std::function<std::unique_ptr<OnboardingWindowHost>(OnboardingWindowController &)>;

    // `defaults` and `scheduler` must outlive the controller; an action left empty does nothing.
    OnboardingWindowController(SettingsStore &defaults, Scheduler &scheduler, Actions actions, WindowFactory makeWindow,
                               QObject *parent = nullptr);
    ~OnboardingWindowController() override;

    // Starts over at the welcome page, with nothing tried, and brings the window up.
    void show();
    // Brings the guide back when it sent the user to the settings, now closed.
    void resumeAfterSettings();
    // Reads again and drops the tried marks of tools no longer ready.
    void refresh();
    void continueForward();
    void goBack();
    void skipToFinish();
    // Asks for the rights the switched-on tools lack; nothing when no tool is on.
    void requestPermissions();
    // Only a ready tool can be marked or unmarked.
    void setTried(Tool feature, bool tried);
    // A preferences switch: the tool changes, its tried mark goes, and the guide reads again.
    void switchFeature(Tool feature, bool on);
    // A configure button or the finish page's settings button: the guide waits for the settings
    // window to close.
    void openSettings(std::optional<Tool> feature);

    OnboardingWindowHost &makeWindowIfNeeded();
    void startRefreshing();
    // While the window is open: reads again after the current turn (one reading for any number of
    // calls in it) and redraws only for a change.
    void readingMayHaveChanged();
    void windowActivated();
    void windowWillClose();

    Step step() const { return step_; }
    const Snapshot &currentSnapshot() const { return currentSnapshot_; }
    const QSet<Tool> &triedFeatures() const { return triedFeatures_; }
    bool isAwaitingSettingsReturn() const { return awaitingSettingsReturn_; }
    // What the settings file holds: false on the finish page only when writing it failed.
    bool isCompletionStored() const;
    bool isRefreshing() const { return refreshTimer_ != nullptr || followingChanges_; }
    OnboardingWindowHost *window() const { return window_.get(); }

    // Whether the application opens the guide at launch.
    bool opensAtLaunch(bool forced) const { return forced || !isCompletionStored(); }

Q_SIGNALS:
    // The page, the reading or the tried marks were set; the view redraws.
    void changed();

private:
    // Takes a new reading and drops the tried marks of tools no longer ready; true when the
    // reading or the marks changed.
    bool read();
    // The view redraws only for a change.
    void refreshIfChanged();
    void stopRefreshing();
    // Stores the completion once per showing: a completion the file refused has been told, and
    // the finish page says it was not kept, so finishing does not ask the file again.
    void markCompleted();
    void moveTo(Step step);

    // Kept as a boolean; anything else reads as not completed.
    std::unique_ptr<Setting<bool>> completed_;
    Scheduler &scheduler_;
    Actions actions_;
    WindowFactory makeWindow_;
    std::unique_ptr<Timer> refreshTimer_;
    bool followingChanges_ = false;
    bool readingQueued_ = false;
    bool awaitingSettingsReturn_ = false;
    bool completionRefused_ = false;
    std::unique_ptr<OnboardingWindowHost> window_;
    Step step_ = Step::welcome;
    Snapshot currentSnapshot_;
    QSet<Tool> triedFeatures_;
};
