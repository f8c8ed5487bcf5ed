/*
 * Drives the first-run guide: which page it is on, the latest snapshot of rights and tools, and
 * the tools the user marked as tried. Each user action (forward, back, skip, switch, try, ask for
 * rights) changes the step or the marks and ends in `changed`, so the view redraws. `read`
 * replaces the snapshot and drops the marks of tools that are no longer ready. While the window is
 * open, freshness comes from `followChanges`, which feeds `readingMayHaveChanged`, or otherwise
 * from a scheduler timer. `stopRefreshing` undoes whichever of the two was started.
 */
#include "BrindleCore/Onboarding/OnboardingWindowController.h"

#include "BrindleCore/Settings/SettingCodecs.h"

#include <QMetaObject>
#include <QPointer>

// The completion flag is bound to `completedKey` in `defaults` here. The window is not made until
// the first `show`.
OnboardingWindowController::OnboardingWindowController(SettingsStore &defaults, Scheduler &scheduler, Actions actions,
                                                       WindowFactory makeWindow, QObject *parent)
    : QObject(parent), completed_(SettingCodecs::storedSwitch(defaults, completedKey)), scheduler_(scheduler),
      actions_(std::move(actions)), makeWindow_(std::move(makeWindow)) {}

OnboardingWindowController::~OnboardingWindowController() {
    refreshTimer_.reset();
    // The window may still report its close while it goes; there is nothing left to tell.
    window_.reset();
}

// Every per-showing state is reset, including the refusal flag, so a new showing tries writing
// completion again. The refresh runs before `present` so the first page drawn shows a fresh
// reading.
void OnboardingWindowController::show() {
    step_ = Step::welcome;
    triedFeatures_.clear();
    awaitingSettingsReturn_ = false;
    completionRefused_ = false;
    refresh();
    makeWindowIfNeeded().present();
    startRefreshing();
}

void OnboardingWindowController::resumeAfterSettings() {
    // Acts only after `openSettings` set the flag and while the window still shows. The flag is
    // cleared so a second return does nothing.
    if (!awaitingSettingsReturn_ || !window_ || !window_->isVisible()) return;
    awaitingSettingsReturn_ = false;
    refresh();
    window_->present();
}

void OnboardingWindowController::refresh() {
    // `changed` is emitted even when `read` found nothing new, because callers such as `moveTo`
    // changed the page without changing the reading.
    read();
    Q_EMIT changed();
}

bool OnboardingWindowController::read() {
    // With no provider, the reading is a default-constructed snapshot.
    Snapshot reading = actions_.snapshotProvider ? actions_.snapshotProvider() : Snapshot{};
    bool differs = reading != currentSnapshot_;
    currentSnapshot_ = std::move(reading);
    for (auto it = triedFeatures_.begin(); it != triedFeatures_.end();) {
        if (currentSnapshot_.isReady(*it)) {
            ++it;
        } else {
            // `erase` returns the next iterator, so the loop advances only on the kept branch.
            it = triedFeatures_.erase(it);
            differs = true;
        }
    }
    return differs;
}

void OnboardingWindowController::refreshIfChanged() {
    // The timer and follow paths come through here, so idle ticks do not redraw.
    if (read()) Q_EMIT changed();
}

void OnboardingWindowController::moveTo(Step step) {
    step_ = step;
    refresh();
}

void OnboardingWindowController::markCompleted() {
    // After the first refused write, no later call tries again until `show` clears the flag. A
    // successful write leaves the flag false, so finishing writes again.
    if (!completionRefused_) completionRefused_ = !completed_->set(true);
}

bool OnboardingWindowController::isCompletionStored() const { return completed_->value(); }

void OnboardingWindowController::continueForward() {
    switch (step_) {
    case Step::welcome:
        moveTo(Step::preferences);
        break;
    case Step::preferences:
        moveTo(Step::trial);
        break;
    // Completion is recorded before the move, so the finish page reads the stored value when it
    // draws.
    case Step::trial:
        markCompleted();
        moveTo(Step::finish);
        break;
    case Step::finish:
        // The window closes first; the host reports that to `windowWillClose`, which stops the
        // refreshing.
        if (window_) window_->close();
        markCompleted();
        break;
    }
}

void OnboardingWindowController::goBack() {
    if (step_ == Step::welcome) return;
    // Steps are taken as consecutive integers in page order, so finish minus one is trial, and
    // trial minus one is preferences.
    moveTo(static_cast<Step>(static_cast<int>(step_) - 1));
}

void OnboardingWindowController::skipToFinish() {
    markCompleted();
    moveTo(Step::finish);
}

void OnboardingWindowController::requestPermissions() {
    const QList<Tool> selected = currentSnapshot_.selectedFeatures();
    if (selected.isEmpty()) return;
    // Each right is asked for only when it is lacking and its action exists. Emit-input is asked
    // for before read-input.
    if (!currentSnapshot_.canEmitInput && actions_.requestEmitInputAction) actions_.requestEmitInputAction();
    if (!currentSnapshot_.canReadInput && actions_.requestReadInputAction) actions_.requestReadInputAction();
    // Picks up any grant that landed during the requests.
    refresh();
}

void OnboardingWindowController::setTried(Tool feature, bool tried) {
    if (!currentSnapshot_.isReady(feature)) return;
    if (tried)
        triedFeatures_.insert(feature);
    else
        triedFeatures_.remove(feature);
    // The mark changes without a new reading, so the redraw is signalled directly.
    Q_EMIT changed();
}

void OnboardingWindowController::switchFeature(Tool feature, bool on) {
    if (actions_.setFeatureEnabledAction) actions_.setFeatureEnabledAction(feature, on);
    // The mark goes whether the tool is switched on or off, so it must be tried again.
    triedFeatures_.remove(feature);
    refresh();
}

void OnboardingWindowController::openSettings(std::optional<Tool> feature) {
    // The flag is set even when no action is given, so `resumeAfterSettings` still brings the
    // guide back.
    awaitingSettingsReturn_ = true;
    if (actions_.openSettingsAction) actions_.openSettingsAction(feature);
}

OnboardingWindowHost &OnboardingWindowController::makeWindowIfNeeded() {
    // The factory runs once; the host is kept across closes and shows.
    if (!window_) window_ = makeWindow_(*this);
    return *window_;
}

void OnboardingWindowController::startRefreshing() {
    if (isRefreshing()) return;
    // The follow path is preferred. The timer is used only when that action is missing or answers
    // false.
    if (actions_.followChanges && actions_.followChanges(true)) {
        followingChanges_ = true;
        return;
    }
    // The reading runs after the timer's own turn, and not at all once the controller is gone.
    QPointer<OnboardingWindowController> self(this);
    refreshTimer_ = scheduler_.makeTimer([self] {
        if (!self) return;
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self) self->refreshIfChanged();
            },
            Qt::QueuedConnection);
    });
    refreshTimer_->start(refreshSeconds, true, 0.1);
}

void OnboardingWindowController::readingMayHaveChanged() {
    // `readingQueued_` folds every call made before the queued reading runs into one reading.
    if (!followingChanges_ || readingQueued_) return;
    readingQueued_ = true;
    // A burst of changes (a node made, then its rights set) is read once, after it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            readingQueued_ = false;
            // Following is checked again because the window may have closed between the call and
            // the reading.
            if (followingChanges_) refreshIfChanged();
        },
        Qt::QueuedConnection);
}

void OnboardingWindowController::windowActivated() { refresh(); }

void OnboardingWindowController::stopRefreshing() {
    if (refreshTimer_) refreshTimer_->stop();
    refreshTimer_.reset();
    // `followChanges(false)` is sent only when following was on, that is, after the action agreed
    // to start.
    if (!followingChanges_) return;
    followingChanges_ = false;
    if (actions_.followChanges) actions_.followChanges(false);
}

void OnboardingWindowController::windowWillClose() {
    stopRefreshing();
    // Forgetting the pending return means reopening the settings' window later cannot revive a
    // closed guide.
    awaitingSettingsReturn_ = false;
}
