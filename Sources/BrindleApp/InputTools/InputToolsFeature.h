#pragma once

#include "BrindleApp/InputTools/InputToolSettings.h"
#include "BrindleApp/Settings/Pages/PageMadeOnShow.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleApp/Spine/InputToolsControl.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Input/FrontmostApplicationSource.h"
#include "Platform/Input/InputBackend.h"
#include "Platform/Input/InputRouter.h"
#include "Platform/Input/InputRouterWatchdog.h"
#include "Platform/Input/KeyboardPipeline.h"
#include "Platform/Input/PointerPipeline.h"
#include "Platform/SystemActions/SystemActionRunner.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class GestureEditor;
class KeyMappingEditor;
class RunningApplicationSource;
class ScrollReversalPage;

// The three input tools (scroll reversal, key mapping, mouse gestures) and their switches. A tool
// runs when its pipeline takes part in the input router; the router and its thread exist only
// while some tool runs. A tool switched on without the rights to read the input devices and make
// the router's device stays off, and a poll every 2 s starts it once the rights appear; the poll
// runs only while such a tool waits, and it never stops a running tool. Its settings pages are
// the scroll-reversal page and the two rule editors, each made when first shown. Main thread.
class InputToolsFeature final : public QObject, public Feature, public InputToolsControl {
    Q_OBJECT
public:
    static constexpr const char *scrollReversalKey = "mouseScrollReversalEnabled";
    static constexpr const char *keyMappingKey = "doubleCommandTapEnabled";
    static constexpr double pollSeconds = 2.0;
    // How long stopping waits for the router's thread to let go of its keys and end; a stalled
    // one is left to end on its own.
    static constexpr std::chrono::milliseconds routerStopBound{300};

    // Every collaborator must outlive the feature.
    struct Collaborators {
        SettingsStore &defaults;
        Scheduler &scheduler;
        InputBackend &backend;
        SystemActionRunner &systemActions;
        // Shared with the router's thread: one left to end on its own may be inside a lookup
        // when the feature and the application are already gone.
        std::shared_ptr<FrontmostApplicationSource> applications;
        // The router's clock; the steady clock when none is given.
        std::function<double()> monotonicSeconds = {};
    };

    explicit InputToolsFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~InputToolsFeature() override;

    // What the settings pages need beyond the tools.
    struct PageCollaborators {
        AppText text;
        // The gesture page's application picker lists these; none lists nothing. Must outlive
        // the feature.
        const RunningApplicationSource *runningApplications = nullptr;
        // The XDG data folders, in their order, where applications' desktop files are.
        QStringList applicationDataFolders;
    };
    // Before the pages are first shown.
    void setPageCollaborators(PageCollaborators collaborators);

    void start() override;
    // Every tool stops and the router lets go of every device; the switches stay as they are.
    void stop() override;
    QList<SettingsPageSource *> settingsPages() override;
    // The pages' sources; none before each was first shown.
    ScrollReversalPage *scrollReversalPage() const { return scrollPage_.get(); }
    GestureEditor *gestureEditor() const { return gestureEditor_.get(); }
    KeyMappingEditor *keyMappingEditor() const { return keyMappingEditor_.get(); }

    // The switches. Turning a tool on that cannot start asks for the missing rights, unless the
    // caller shows them itself. A switch the settings file did not take changes nothing; the
    // user has been told.
    void setScrollReversalEnabled(bool enabled, bool askForRights = true);
    void setKeyMappingEnabled(bool enabled, bool askForRights = true);
    // Stores the gestures' switch with the excluded applications kept; never asks for rights.
    void setGesturesEnabled(bool enabled);
    // Starts every switched-on tool that does not run, without asking for anything.
    void refreshControllers();
    // After the settings saved new rules or preferences.
    void reloadKeyMappingRules();
    void reloadGestureConfiguration();
    void setKeyMappingRecording(bool recording);

    InputPermissionState rights() const override { return permissions(); }
    bool isRunning(InputTool tool) const override;
    bool isEnabled(InputTool tool) const override;
    void setEnabled(InputTool tool, bool on, bool askForRights) override;
    void reload(InputTool tool) override;
    void startPermitted() override { refreshControllers(); }
    void setKeyRecording(bool recording) override { setKeyMappingRecording(recording); }
    void showRightsHelp(QWidget *over) override;

    // The stored switches of the two tools whose switch is a setting of its own.
    bool isScrollReversalEnabled() const { return settings_.scrollReversal.value(); }
    bool isKeyMappingEnabled() const { return settings_.keyMapping.value(); }
    bool isScrollReversalRunning() const { return scrollReversalRunning_; }
    bool isKeyMappingRunning() const { return keyMappingRunning_; }
    bool isGestureRunning() const { return gesturesRunning_; }
    bool isPolling() const { return pollTimer_->isActive(); }
    InputPermissionState permissions() const { return backend_.permissions(); }
    const InputRouter *router() const { return routers_ ? routers_->router.get() : nullptr; }

Q_SIGNALS:
    // A tool the user switched on could not start: show what is missing and how to grant it.
    void permissionNeeded(InputPermissionState state);
    // A tool started or stopped, or a switch was stored.
    void toolsChanged();

private:
    // One router with the pipelines it runs. A stalled router is abandoned with them (its thread
    // may hold a pipeline's lock for ever), and the next start makes a fresh set.
    struct RouterSet {
        RouterSet(std::shared_ptr<std::atomic<bool>> open, KeyboardTapFilter::ActionRunner runAction,
                  MouseGestureFilter::Applications applications, PointerPipeline::ActionRunner runPointerAction)
            : collaboratorsOpen(std::move(open)), keyboard(std::move(runAction)),
              pointer(std::move(applications), std::move(runPointerAction)) {}
        // Cleared when the feature lets go of the set: a thread that outlives the feature then
        // asks none of its collaborators (the applications source, the action runner) anew.
        std::shared_ptr<std::atomic<bool>> collaboratorsOpen;
        KeyboardPipeline keyboard;
        PointerPipeline pointer;
        std::unique_ptr<InputRouter> router; // last: it goes first
    };

    bool startScrollReversal();
    bool startKeyMapping();
    bool startGestures();
    bool gesturesWanted() const;
    // The router runs with its device and the devices followed; false when it cannot.
    bool ensureRouter();
    void releaseRouterIfIdle();
    // Stops the router without waiting for a stalled thread, which is left its set.
    void dropRouter();
    // Hands the router's set to its thread, which drops it when it ends (maybe never), after
    // letting go of every grab and key.
    void leaveRouter();
    void updatePoll();
    void poll();
    bool anyWaiting() const;
    void abandonRouter();
    void setKeyMappingRunning(bool running);
    void setGesturesRunning(bool running);
    void setScrollReversalRunning(bool running);
    ScrollReversalPage &madeScrollPage();
    GestureEditor &madeGestureEditor();
    KeyMappingEditor &madeKeyMappingEditor();

    SettingsStore &defaults_;
    Scheduler &scheduler_;
    InputToolSettings settings_;
    InputBackend &backend_;
    SystemActionRunner &systemActions_;
    std::shared_ptr<FrontmostApplicationSource> applications_;
    std::function<double()> monotonicSeconds_;
    QList<KeyMappingRule> keyMappingRules_;
    QList<MouseGestureRule> gestureRules_;
    MouseGesturePreferences gesturePreferences_;
    bool recording_ = false;
    bool keyMappingRunning_ = false;
    bool gesturesRunning_ = false;
    bool scrollReversalRunning_ = false;
    std::shared_ptr<RouterSet> routers_;
    std::unique_ptr<InputRouterWatchdog> watchdog_;
    std::unique_ptr<Timer> pollTimer_;
    bool started_ = false;

    PageCollaborators pageCollaborators_;
    std::unique_ptr<ScrollReversalPage> scrollPage_;
    std::unique_ptr<GestureEditor> gestureEditor_;
    std::unique_ptr<KeyMappingEditor> keyMappingEditor_;
    PageMadeOnShow scrollPageSource_;
    PageMadeOnShow gesturePageSource_;
    PageMadeOnShow keyMappingPageSource_;
};
