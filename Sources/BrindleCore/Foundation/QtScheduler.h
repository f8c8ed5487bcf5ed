#pragma once

#include "BrindleCore/Foundation/Scheduler.h"

// Wall-clock time and QTimer-backed timers on the calling thread's event loop.
class QtScheduler final : public Scheduler {
public:
    Date now() const override;
    std::unique_ptr<Timer> makeTimer(std::function<void()> fire) override;
};
