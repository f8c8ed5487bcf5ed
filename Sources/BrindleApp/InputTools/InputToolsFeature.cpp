#include "BrindleApp/InputTools/InputToolsFeature.h"

#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"

#include <QMetaObject>
#include <QPointer>
#include <chrono>

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

InputToolsFeature::InputToolsFeature(SettingsStore &defaults, Scheduler &scheduler, InputBackend &backend,
                                     SystemActionRunner &systemActions, FrontmostApplicationSource &applications,
                                     std::function<double()> monotonicSeconds, QObject *parent)
    : QObject(parent), defaults_(defaults), backend_(backend), systemActions_(systemActions),
      monotonicSeconds_(monotonicSeconds ? std::move(monotonicSeconds) : steadySeconds),
      keyboard_([this](const SystemGestureAction::Definition &action) { runOnMainThread(action); }),
      pointer_({[&applications] { return applications.frontmost(); },
                [&applications] { return applications.underPointer(); }},
               [this](const SystemGestureAction::Definition &action) { runOnMainThread(action); }),
      pollTimer_(scheduler.makeTimer([this] { poll(); })) {
    keyboard_.setRules(KeyMappingRuleStore::load(defaults_));
    pointer_.setGestureConfiguration(MouseGestureRuleDefaults::load(defaults_),
                                     MouseGesturePreferences::load(defaults_));
}

InputToolsFeature::~InputToolsFeature() { dropRouter(); }

void InputToolsFeature::runOnMainThread(const SystemGestureAction::Definition &action) {
    QPointer<InputToolsFeature> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, action] {
            if (self) self->systemActions_.run(action);
        },
        Qt::QueuedConnection);
}

void InputToolsFeature::start() {
    started_ = true;
    refreshControllers();
}

void InputToolsFeature::stop() {
    started_ = false;
    if (pollTimer_->isActive()) pollTimer_->stop();
    keyboard_.setRunning(false);
    pointer_.setGesturesRunning(false);
    pointer_.setScrollReversalRunning(false);
    dropRouter();
}

bool InputToolsFeature::ensureRouter() {
    if (router_ && !router_->wasAbandoned()) return true;
    dropRouter();
    if (!backend_.permissions().granted()) return false;
    auto emitter = backend_.makeEmitter();
    if (!emitter) return false;
    router_ = std::make_unique<InputRouter>(std::move(emitter), std::vector<InputPipeline *>{&keyboard_, &pointer_},
                                            monotonicSeconds_);
    watchdog_ = std::make_unique<InputRouterWatchdog>(*router_);
    // A stalled router has let go of everything: its tools count as stopped, and the poll
    // starts them again on a new router.
    connect(watchdog_.get(), &InputRouterWatchdog::routerAbandoned, this, [this] {
        keyboard_.setRunning(false);
        pointer_.setGesturesRunning(false);
        pointer_.setScrollReversalRunning(false);
        QMetaObject::invokeMethod(
            this,
            [this] {
                dropRouter();
                updatePoll();
                Q_EMIT toolsChanged();
            },
            Qt::QueuedConnection);
    });
    InputRouter *router = router_.get();
    backend_.watchDevices([router](std::unique_ptr<InputDevice> device) { router->addDevice(std::move(device)); },
                          [router](const QString &path) { router->removeDevice(path); });
    router_->start();
    watchdog_->start();
    return true;
}

void InputToolsFeature::dropRouter() {
    backend_.stopWatching();
    watchdog_.reset();
    router_.reset(); // stops its thread and lets go of every grab
}

void InputToolsFeature::releaseRouterIfIdle() {
    // Stopping the router sends the releases of keys still held mapped before it lets go.
    if (!keyboard_.isRunning() && !pointer_.gesturesRunning() && !pointer_.scrollReversalRunning())
        dropRouter();
    else if (router_)
        router_->wake();
}

bool InputToolsFeature::startScrollReversal() {
    if (pointer_.scrollReversalRunning()) return true;
    if (!ensureRouter()) return false;
    pointer_.setScrollReversalRunning(true);
    router_->wake();
    return true;
}

bool InputToolsFeature::startKeyMapping() {
    if (!defaults_.boolValue(QLatin1String(keyMappingKey))) {
        keyboard_.setRunning(false);
        return false;
    }
    if (keyboard_.isRunning()) return true;
    if (!ensureRouter()) return false;
    keyboard_.setRunning(true);
    router_->wake();
    return true;
}

bool InputToolsFeature::gesturesWanted() const {
    const auto preferences = MouseGesturePreferences::load(defaults_);
    if (!preferences.isEnabled) return false;
    for (const MouseGestureRule &rule : MouseGestureRuleDefaults::load(defaults_))
        if (rule.isUsable()) return true;
    return false;
}

bool InputToolsFeature::startGestures() {
    if (!gesturesWanted()) {
        pointer_.setGesturesRunning(false);
        return false;
    }
    if (pointer_.gesturesRunning()) return true;
    if (!ensureRouter()) return false;
    pointer_.setGesturesRunning(true);
    router_->wake();
    return true;
}

void InputToolsFeature::setScrollReversalEnabled(bool enabled, bool askForRights) {
    defaults_.setValue(QLatin1String(scrollReversalKey), enabled);
    if (!enabled) {
        pointer_.setScrollReversalRunning(false);
        releaseRouterIfIdle();
    } else if (!startScrollReversal() && askForRights) {
        Q_EMIT permissionNeeded(backend_.permissions());
    }
    updatePoll();
    Q_EMIT toolsChanged();
}

void InputToolsFeature::setKeyMappingEnabled(bool enabled, bool askForRights) {
    defaults_.setValue(QLatin1String(keyMappingKey), enabled);
    if (!enabled) {
        keyboard_.setRunning(false);
        releaseRouterIfIdle();
    } else if (!startKeyMapping() && askForRights) {
        Q_EMIT permissionNeeded(backend_.permissions());
    }
    updatePoll();
    Q_EMIT toolsChanged();
}

void InputToolsFeature::setGesturesEnabled(bool enabled) {
    MouseGesturePreferences preferences = MouseGesturePreferences::load(defaults_);
    preferences.isEnabled = enabled;
    preferences.save(defaults_);
    reloadGestureConfiguration();
    Q_EMIT toolsChanged();
}

void InputToolsFeature::refreshControllers() {
    if (!started_) return;
    if (defaults_.boolValue(QLatin1String(scrollReversalKey)) && !pointer_.scrollReversalRunning())
        startScrollReversal();
    if (defaults_.boolValue(QLatin1String(keyMappingKey)) && !keyboard_.isRunning()) startKeyMapping();
    if (!pointer_.gesturesRunning() && gesturesWanted()) startGestures();
    updatePoll();
}

void InputToolsFeature::reloadKeyMappingRules() {
    keyboard_.setRules(KeyMappingRuleStore::load(defaults_));
    if (router_) router_->wake();
}

void InputToolsFeature::reloadGestureConfiguration() {
    pointer_.setGestureConfiguration(MouseGestureRuleDefaults::load(defaults_),
                                     MouseGesturePreferences::load(defaults_));
    if (!gesturesWanted() && pointer_.gesturesRunning()) {
        pointer_.setGesturesRunning(false);
        releaseRouterIfIdle();
        Q_EMIT toolsChanged();
    }
    refreshControllers();
}

void InputToolsFeature::setKeyMappingRecording(bool recording) {
    keyboard_.setRecording(recording);
    if (router_) router_->wake();
}

bool InputToolsFeature::anyWaiting() const {
    return (defaults_.boolValue(QLatin1String(scrollReversalKey)) && !pointer_.scrollReversalRunning()) ||
           (defaults_.boolValue(QLatin1String(keyMappingKey)) && !keyboard_.isRunning()) ||
           (!pointer_.gesturesRunning() && gesturesWanted());
}

void InputToolsFeature::updatePoll() {
    const bool wanted = started_ && anyWaiting();
    if (wanted && !pollTimer_->isActive())
        pollTimer_->start(pollSeconds, true);
    else if (!wanted && pollTimer_->isActive())
        pollTimer_->stop();
}

void InputToolsFeature::poll() {
    const bool before[] = {isScrollReversalRunning(), isGestureRunning(), isKeyMappingRunning()};
    refreshControllers();
    const bool after[] = {isScrollReversalRunning(), isGestureRunning(), isKeyMappingRunning()};
    if (!std::equal(std::begin(before), std::end(before), std::begin(after))) Q_EMIT toolsChanged();
}
