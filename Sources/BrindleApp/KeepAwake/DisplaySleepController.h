#pragma once

#include "BrindleCore/Foundation/Scheduler.h"
#include "Platform/Power/DisplayPower.h"
#include "Platform/Power/IdleInhibitor.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Turns the display off now. While tasks run the machine must stay awake for them, so an idle
// inhibitor is taken first and held until the task tracker reports that none runs. While it is
// held, `refreshTasks` is asked every 2 s, so that it is let go within about 2 s of the last task
// ending rather than at the next 15-s pass.
class DisplaySleepController {
public:
    enum class Failure { protection, display };
    static QString text(Failure failure); // Chinese in both interface languages
    static constexpr double taskRefreshSeconds = 2.0;

    DisplaySleepController(IdleInhibitor &inhibitor, DisplayPower &display, Scheduler *scheduler = nullptr,
                           std::function<void()> refreshTasks = {});

    // Finished: none when the display went off (or a start was already under way).
    void start(std::function<void(std::optional<Failure>)> done);
    // Never takes an inhibitor: a task started after the display went off does not create one.
    void updateRunningTasks(bool running);
    void releaseAssertion();

    bool isHoldingAssertion() const { return inhibitor_.isHeld(); }
    bool isStarting() const { return isStarting_; }

private:
    void turnDisplayOff(std::function<void(std::optional<Failure>)> done);

    IdleInhibitor &inhibitor_;
    DisplayPower &display_;
    std::function<void()> refreshTasks_;
    std::unique_ptr<Timer> refreshTimer_; // runs only while the inhibitor is held
    bool hasRunningTasks_ = false;
    bool isStarting_ = false;
};
