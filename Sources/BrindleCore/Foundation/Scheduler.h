#pragma once

#include "BrindleCore/Foundation/Clock.h"

#include <functional>
#include <memory>

// A one-shot or repeating timer whose callback runs on the thread that owns the scheduler
// (the main thread for controllers). Destroying the timer stops it.
class Timer {
public:
    virtual ~Timer() = default;
    // Starts, or restarts from now. A tolerance above zero lets the system coalesce wake-ups.
    virtual void start(double intervalSeconds, bool repeating = false, double toleranceSeconds = 0) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual double intervalSeconds() const = 0;
};

// The timer seam: a clock plus a maker of timers that follow it. The Qt scheduler follows the
// wall clock; the manual one (tests) fires timers only when told to advance.
class Scheduler : public Clock {
public:
    virtual std::unique_ptr<Timer> makeTimer(std::function<void()> fire) = 0;

    // Runs `fire` once after `seconds` unless the returned timer is destroyed first.
    std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> fire);
};
