/*
 * Maps each failure to its user text and drives one display-off request at a time. start drops any
 * inhibitor it holds, takes a new one only while tasks run, then asks DisplayPower to turn off and
 * reports the outcome to done. releaseAssertion stops the refresh timer and lets the inhibitor go.
 */
#include "BrindleApp/KeepAwake/DisplaySleepController.h"

#include "BrindleApp/KeepAwake/KeepAwakeTexts.h"

QString DisplaySleepController::text(Failure failure) {
    switch (failure) {
    case Failure::protection:
        return KeepAwakeTexts::displaySleepNotProtected();
    case Failure::display:
        return KeepAwakeTexts::displayNotTurnedOff();
    }
    // Reached only for a value outside the two enumerators, giving an empty string.
    return {};
}

DisplaySleepController::DisplaySleepController(IdleInhibitor &inhibitor, DisplayPower &display, Scheduler *scheduler,
                                               std::function<void()> refreshTasks)
    : inhibitor_(inhibitor), display_(display), refreshTasks_(std::move(refreshTasks)) {
    // Without both a scheduler and a refresh callback there is no timer, and the inhibitor is
    // released only by updateRunningTasks or releaseAssertion.
    if (scheduler && refreshTasks_) refreshTimer_ = scheduler->makeTimer([this] { refreshTasks_(); });
}

void DisplaySleepController::start(std::function<void(std::optional<Failure>)> done) {
    // A second start while one is pending reports no failure at once and sends no second request.
    if (isStarting_) {
        done(std::nullopt);
        return;
    }
    isStarting_ = true;
    releaseAssertion();
    if (!hasRunningTasks_) {
        turnDisplayOff(std::move(done));
        return;
    }
    inhibitor_.acquire([this, done](bool held) {
        if (!held) {
            isStarting_ = false;
            done(Failure::protection);
            return;
        }
        turnDisplayOff(done);
    });
}

void DisplaySleepController::turnDisplayOff(std::function<void(std::optional<Failure>)> done) {
    display_.turnOff([this, done](bool succeeded) {
        if (!succeeded) releaseAssertion();
        isStarting_ = false;
        // Polling starts only while an inhibitor is held, so a failed turn-off, which released it
        // just above, leaves no timer running.
        if (refreshTimer_ && inhibitor_.isHeld()) refreshTimer_->start(taskRefreshSeconds, true);
        done(succeeded ? std::nullopt : std::optional(Failure::display));
    });
}

void DisplaySleepController::updateRunningTasks(bool running) {
    hasRunningTasks_ = running;
    if (!running) releaseAssertion();
}

void DisplaySleepController::releaseAssertion() {
    if (refreshTimer_ && refreshTimer_->isActive()) refreshTimer_->stop();
    if (inhibitor_.isHeld()) inhibitor_.release();
}
