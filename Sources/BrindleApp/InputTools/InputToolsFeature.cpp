/*
 * Runs the scroll-reversal, key-mapping and gesture tools by placing their pipelines in one router
 * set that ensureRouter builds on demand and that is let go when the last tool stops. Each switch
 * stores its setting, starts or stops its tool, then calls updatePoll, which keeps the poll timer
 * running while a switched-on tool is still waiting; each poll retries through refreshControllers.
 * The running flags, the rules and the recording mode live on the feature and are copied into
 * every new set. This lets a set rebuilt after a stop or an abandonment pick up the feature's
 * state.
 */
#include "BrindleApp/InputTools/InputToolsFeature.h"

#include "BrindleApp/InputTools/InputPermissionDialog.h"
#include "BrindleApp/InputTools/RuleEditors/GestureEditor.h"
#include "BrindleApp/InputTools/RuleEditors/KeyMapping/KeyMappingEditor.h"
#include "BrindleApp/InputTools/ScrollReversalPage.h"
#include "BrindleApp/Spine/AppLog.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <chrono>

namespace {
// Seconds on the steady clock. Its epoch is unspecified, so only differences between two readings
// carry meaning.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// The rules and gesture preferences are loaded once here and refreshed only by the reload methods.
// keyMappingRules_ reads defaults_, which is declared and therefore initialized earlier. Each page
// source builds its page through a made* method the first time it is needed.
InputToolsFeature::InputToolsFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), scheduler_(collaborators.scheduler),
      settings_(collaborators.defaults), backend_(collaborators.backend), systemActions_(collaborators.systemActions),
      applications_(std::move(collaborators.applications)),
      monotonicSeconds_(collaborators.monotonicSeconds ? std::move(collaborators.monotonicSeconds) : steadySeconds),
      keyMappingRules_(KeyMappingRuleStore::load(defaults_)), gestureRules_(MouseGestureRuleDefaults::load(defaults_)),
      gesturePreferences_(MouseGesturePreferences::load(defaults_)),
      pollTimer_(scheduler_.makeTimer([this] { poll(); })),
      scrollPageSource_(SettingsPage::scrollReversal, [this]() -> SettingsPageSource & { return madeScrollPage(); }),
      gesturePageSource_(SettingsPage::rightClickGesture,
                         [this]() -> SettingsPageSource & { return madeGestureEditor(); }),
      keyMappingPageSource_(SettingsPage::globalShortcut,
                            [this]() -> SettingsPageSource & { return madeKeyMappingEditor(); }) {}

// Goes through dropRouter, so the router is either stopped within routerStopBound or handed to its
// own thread.
InputToolsFeature::~InputToolsFeature() { dropRouter(); }

void InputToolsFeature::setPageCollaborators(PageCollaborators collaborators) {
    pageCollaborators_ = std::move(collaborators);
}

QList<SettingsPageSource *> InputToolsFeature::settingsPages() {
    return {&scrollPageSource_, &gesturePageSource_, &keyMappingPageSource_};
}

// The help is parented to the top-level window of `over`, or to nothing when no widget is given.
void InputToolsFeature::showRightsHelp(QWidget *over) {
    InputPermissionDialog::show(permissions(), pageCollaborators_.text, over ? over->window() : nullptr);
}

ScrollReversalPage &InputToolsFeature::madeScrollPage() {
    if (!scrollPage_) {
        scrollPage_ = std::make_unique<ScrollReversalPage>(ScrollReversalPage::Collaborators{
            settings_.scrollReversal, *this, defaults_, pageCollaborators_.text, scheduler_});
        // A tool starting or stopping shows on the open page.
        connect(this, &InputToolsFeature::toolsChanged, scrollPage_.get(), &ScrollReversalPage::refresh);
    }
    return *scrollPage_;
}

GestureEditor &InputToolsFeature::madeGestureEditor() {
    if (!gestureEditor_) {
        // Stands in when no running-application source was given; being static, it outlives every
        // editor that refers to it.
        static const NoRunningApplicationSource noApplications;
        gestureEditor_ = std::make_unique<GestureEditor>(GestureEditor::Collaborators{
            defaults_, pageCollaborators_.text, scheduler_, *this,
            pageCollaborators_.runningApplications ? *pageCollaborators_.runningApplications : noApplications,
            pageCollaborators_.applicationDataFolders});
    }
    return *gestureEditor_;
}

KeyMappingEditor &InputToolsFeature::madeKeyMappingEditor() {
    if (!keyMappingEditor_) {
        keyMappingEditor_ = std::make_unique<KeyMappingEditor>(KeyMappingEditor::Collaborators{
            defaults_, settings_.keyMapping, pageCollaborators_.text, scheduler_, *this});
    }
    return *keyMappingEditor_;
}

void InputToolsFeature::start() {
    started_ = true;
    refreshControllers();
}

// The running flags are cleared along with the router, so each tool stays off until start calls
// refreshControllers again.
void InputToolsFeature::stop() {
    started_ = false;
    if (pollTimer_->isActive()) pollTimer_->stop();
    keyMappingRunning_ = gesturesRunning_ = scrollReversalRunning_ = false;
    dropRouter();
}

// The flag is kept even when no set exists, because ensureRouter copies it into the next set; with
// a set, the pipeline is updated and the router woken.
void InputToolsFeature::setKeyMappingRunning(bool running) {
    keyMappingRunning_ = running;
    if (!routers_) return;
    routers_->keyboard.setRunning(running);
    routers_->router->wake();
}

void InputToolsFeature::setGesturesRunning(bool running) {
    gesturesRunning_ = running;
    if (!routers_) return;
    routers_->pointer.setGesturesRunning(running);
    routers_->router->wake();
}

void InputToolsFeature::setScrollReversalRunning(bool running) {
    scrollReversalRunning_ = running;
    if (!routers_) return;
    routers_->pointer.setScrollReversalRunning(running);
    routers_->router->wake();
}

// Returns true at once when a set exists. Otherwise it needs granted rights and an emitter; either
// failure returns false without building a set, which leaves the tool off for the poll to retry.
bool InputToolsFeature::ensureRouter() {
    if (routers_) return true;
    // With no set, this only ends any device watch and drops any watchdog that is still left.
    dropRouter();
    if (!backend_.permissions().granted()) {
        qCWarning(appLog) << "The input tools cannot start: the input rights are missing";
        return false;
    }
    auto emitter = backend_.makeEmitter();
    if (!emitter) return false; // the backend said why
    // The router's thread hands system actions over to the main thread; the feature may be gone
    // by then (an abandoned router lives on), so the hop checks it there.
    const QPointer<InputToolsFeature> self(this);
    // One flag shared by the set and every callback. Once dropRouter or leaveRouter clears it,
    // callbacks from the router's thread neither queue actions nor look up applications.
    const auto open = std::make_shared<std::atomic<bool>>(true);
    const auto runAction = [self, open](const SystemGestureAction::Definition &action) {
        if (!*open) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, action] {
                if (self) self->systemActions_.run(action);
            },
            Qt::QueuedConnection);
    };
    // Held by the lambdas, so by the set: a lookup under way when the set is left goes on safely.
    const std::shared_ptr<FrontmostApplicationSource> applications = applications_;
    // The same action runner serves both the keyboard and the pointer pipelines. The two
    // application lookups return nullopt once the open flag is cleared.
    routers_ = std::make_shared<RouterSet>(
        open, runAction,
        MouseGestureFilter::Applications{
            [applications, open] { return *open ? applications->frontmost() : std::nullopt; },
            [applications, open] { return *open ? applications->underPointer() : std::nullopt; }},
        runAction);
    // The pipelines receive the feature's rules, recording mode and running flags before the
    // router exists, so a rebuilt set starts in the state the feature already holds.
    RouterSet &set = *routers_;
    set.keyboard.setRules(keyMappingRules_);
    set.keyboard.setRecording(recording_);
    set.keyboard.setRunning(keyMappingRunning_);
    set.pointer.setGestureConfiguration(gestureRules_, gesturePreferences_);
    set.pointer.setGesturesRunning(gesturesRunning_);
    set.pointer.setScrollReversalRunning(scrollReversalRunning_);
    set.router = std::make_unique<InputRouter>(
        std::move(emitter), std::vector<InputPipeline *>{&set.keyboard, &set.pointer}, monotonicSeconds_);
    watchdog_ = std::make_unique<InputRouterWatchdog>(*set.router);
    connect(watchdog_.get(), &InputRouterWatchdog::routerAbandoned, this, &InputToolsFeature::abandonRouter);
    InputRouter *router = set.router.get();
    // Device arrivals and removals reach the router through a raw pointer; both dropRouter and
    // leaveRouter call stopWatching before they let go of the set.
    backend_.watchDevices([router](std::unique_ptr<InputDevice> device) { router->addDevice(std::move(device)); },
                          [router](const QString &path) { router->removeDevice(path); });
    router->start();
    watchdog_->start();
    return true;
}

void InputToolsFeature::abandonRouter() {
    // The stalled router has let go of every grab and key. Nothing of its set is touched again
    // (a pipeline's lock may be held for ever): its thread drops it when it ends. Its tools
    // count as stopped, and the poll starts them again on a fresh set.
    leaveRouter();
    if (watchdog_) watchdog_.release()->deleteLater(); // it is sending this signal
    keyMappingRunning_ = gesturesRunning_ = scrollReversalRunning_ = false;
    updatePoll();
    Q_EMIT toolsChanged();
}

// The open flag is cleared before the bounded stop, so a router that outlives the bound no longer
// reaches the feature's collaborators.
void InputToolsFeature::dropRouter() {
    backend_.stopWatching();
    watchdog_.reset();
    if (!routers_) return;
    std::shared_ptr<RouterSet> set = std::move(routers_);
    *set->collaboratorsOpen = false;
    InputRouter *router = set->router.get();
    // Quitting and logging out never wait for a stalled router: its grabs go at once, and its
    // thread, when it does not end within the bound, drops the set itself whenever it ends.
    if (router->stopWithin(routerStopBound)) return; // the set goes here, its thread joined
    router->detach(std::move(set));
}

// Unlike dropRouter, this never waits: abandon releases the grabs and keys at once. The watchdog
// is left to the caller, which resets it or defers its deletion.
void InputToolsFeature::leaveRouter() {
    backend_.stopWatching();
    if (!routers_) return;
    std::shared_ptr<RouterSet> set = std::move(routers_);
    *set->collaboratorsOpen = false;
    InputRouter *router = set->router.get();
    router->abandon(); // lets go of every grab and key now, whatever its thread is doing
    router->detach(std::move(set));
}

// Does nothing while any running flag is set, so turning off one tool never tears down a router
// that another tool still uses.
void InputToolsFeature::releaseRouterIfIdle() {
    if (keyMappingRunning_ || gesturesRunning_ || scrollReversalRunning_) return;
    // The last tool went off: the window never waits for the router's thread, which may be
    // stalled; it ends on its own and drops its set.
    watchdog_.reset();
    leaveRouter();
}

// The flag is set only after ensureRouter succeeds, so a failure leaves the tool off and counted
// as waiting by anyWaiting.
bool InputToolsFeature::startScrollReversal() {
    if (scrollReversalRunning_) return true;
    if (!ensureRouter()) return false;
    setScrollReversalRunning(true);
    return true;
}

bool InputToolsFeature::startKeyMapping() {
    // The stored switch is checked first; when it is off, the tool is stopped and false is
    // returned, even if it was running.
    if (!settings_.keyMapping.value()) {
        setKeyMappingRunning(false);
        return false;
    }
    if (keyMappingRunning_) return true;
    if (!ensureRouter()) return false;
    setKeyMappingRunning(true);
    return true;
}

// Reads the preferences and rules fresh from the store rather than from the cached copies.
// Gestures are wanted only when enabled and at least one rule is usable, so an empty rule list
// means they are never wanted.
bool InputToolsFeature::gesturesWanted() const {
    const auto preferences = MouseGesturePreferences::load(defaults_);
    if (!preferences.isEnabled) return false;
    for (const MouseGestureRule &rule : MouseGestureRuleDefaults::load(defaults_))
        if (rule.isUsable()) return true;
    return false;
}

bool InputToolsFeature::startGestures() {
    if (!gesturesWanted()) {
        setGesturesRunning(false);
        return false;
    }
    if (gesturesRunning_) return true;
    if (!ensureRouter()) return false;
    setGesturesRunning(true);
    return true;
}

// When the store does not take the value, set returns false and nothing else happens, with no
// signal sent. Turning off stops the tool and releases an idle router. Turning on that fails for
// any reason emits permissionNeeded when askForRights is set.
void InputToolsFeature::setScrollReversalEnabled(bool enabled, bool askForRights) {
    if (!settings_.scrollReversal.set(enabled)) return;
    if (!enabled) {
        setScrollReversalRunning(false);
        releaseRouterIfIdle();
    } else if (!startScrollReversal() && askForRights) {
        Q_EMIT permissionNeeded(backend_.permissions());
    }
    updatePoll();
    Q_EMIT toolsChanged();
}

void InputToolsFeature::setKeyMappingEnabled(bool enabled, bool askForRights) {
    if (!settings_.keyMapping.set(enabled)) return;
    if (!enabled) {
        setKeyMappingRunning(false);
        releaseRouterIfIdle();
    } else if (!startKeyMapping() && askForRights) {
        Q_EMIT permissionNeeded(backend_.permissions());
    }
    updatePoll();
    Q_EMIT toolsChanged();
}

// Only the enabled flag changes, and the rest of the loaded preferences is saved back as it was.
// Unlike the other two switches, this neither checks the save nor asks for rights.
void InputToolsFeature::setGesturesEnabled(bool enabled) {
    MouseGesturePreferences preferences = MouseGesturePreferences::load(defaults_);
    preferences.isEnabled = enabled;
    preferences.save(defaults_);
    reloadGestureConfiguration();
}

// Emits toolsChanged only when a running flag differs from before. For example, with the rights
// still missing, every start fails, the flags stay the same and no signal goes out. Nothing here
// stops a tool.
void InputToolsFeature::refreshControllers() {
    if (!started_) return;
    const bool before[] = {isScrollReversalRunning(), isGestureRunning(), isKeyMappingRunning()};
    if (settings_.scrollReversal.value() && !scrollReversalRunning_) startScrollReversal();
    if (settings_.keyMapping.value() && !keyMappingRunning_) startKeyMapping();
    if (!gesturesRunning_ && gesturesWanted()) startGestures();
    updatePoll();
    const bool after[] = {isScrollReversalRunning(), isGestureRunning(), isKeyMappingRunning()};
    if (!std::equal(std::begin(before), std::end(before), std::begin(after))) Q_EMIT toolsChanged();
}

// The cached rules are refreshed even without a set, so the next set receives them.
void InputToolsFeature::reloadKeyMappingRules() {
    keyMappingRules_ = KeyMappingRuleStore::load(defaults_);
    if (!routers_) return;
    routers_->keyboard.setRules(keyMappingRules_);
    routers_->router->wake();
}

// A running set gets the new configuration first. Gestures no longer wanted are stopped and an
// idle router is released; refreshControllers then starts whatever is switched on.
void InputToolsFeature::reloadGestureConfiguration() {
    gestureRules_ = MouseGestureRuleDefaults::load(defaults_);
    gesturePreferences_ = MouseGesturePreferences::load(defaults_);
    if (routers_) routers_->pointer.setGestureConfiguration(gestureRules_, gesturePreferences_);
    if (!gesturesWanted() && gesturesRunning_) {
        setGesturesRunning(false);
        releaseRouterIfIdle();
    }
    refreshControllers();
    // The switch may have been stored with them, whether or not a tool started or stopped.
    Q_EMIT toolsChanged();
}

bool InputToolsFeature::isRunning(InputTool tool) const {
    switch (tool) {
    case InputTool::scrollReversal:
        return isScrollReversalRunning();
    case InputTool::mouseGestures:
        return isGestureRunning();
    case InputTool::keyMapping:
        return isKeyMappingRunning();
    }
    return false;
}

bool InputToolsFeature::isEnabled(InputTool tool) const {
    switch (tool) {
    case InputTool::scrollReversal:
        return isScrollReversalEnabled();
    case InputTool::mouseGestures:
        // Gestures have no setting in InputToolSettings; their switch is read from the stored
        // gesture preferences each time.
        return MouseGesturePreferences::load(defaults_).isEnabled;
    case InputTool::keyMapping:
        return isKeyMappingEnabled();
    }
    return false;
}

void InputToolsFeature::setEnabled(InputTool tool, bool on, bool askForRights) {
    switch (tool) {
    case InputTool::scrollReversal:
        setScrollReversalEnabled(on, askForRights);
        break;
    case InputTool::mouseGestures:
        setGesturesEnabled(on);
        break;
    case InputTool::keyMapping:
        setKeyMappingEnabled(on, askForRights);
        break;
    }
}

void InputToolsFeature::reload(InputTool tool) {
    switch (tool) {
    case InputTool::scrollReversal:
        if (!settings_.scrollReversal.value()) setScrollReversalRunning(false);
        break;
    case InputTool::mouseGestures:
        // Nothing of its own: the gesture reload below covers this tool.
        break;
    case InputTool::keyMapping:
        reloadKeyMappingRules();
        if (!settings_.keyMapping.value()) setKeyMappingRunning(false);
        break;
    }
    releaseRouterIfIdle();
    // Gestures follow what is stored for them here, and whatever is on and permitted starts.
    reloadGestureConfiguration();
}

// Kept for the next set as well as pushed into the running one.
void InputToolsFeature::setKeyMappingRecording(bool recording) {
    recording_ = recording;
    if (!routers_) return;
    routers_->keyboard.setRecording(recording);
    routers_->router->wake();
}

// A tool waits when its switch is on but it is not running. For example, scroll reversal stored as
// on with the rights missing leaves scrollReversalRunning_ false, so this returns true and the
// poll keeps going.
bool InputToolsFeature::anyWaiting() const {
    return (settings_.scrollReversal.value() && !scrollReversalRunning_) ||
           (settings_.keyMapping.value() && !keyMappingRunning_) || (!gesturesRunning_ && gesturesWanted());
}

// The timer is started only when inactive and stopped only when active, so repeated calls while a
// tool waits never restart the interval. Before start, started_ is false, so no poll runs.
void InputToolsFeature::updatePoll() {
    const bool wanted = started_ && anyWaiting();
    if (wanted && !pollTimer_->isActive())
        pollTimer_->start(pollSeconds, true);
    else if (!wanted && pollTimer_->isActive())
        pollTimer_->stop();
}

// Each tick retries the waiting tools, and refreshControllers ends with updatePoll, which stops
// the timer once no tool waits.
void InputToolsFeature::poll() { refreshControllers(); }
