#pragma once

#include "BrindleCore/Foundation/Scheduler.h"

#include <map>
#include <memory>

// Time that moves only when a test says so. Timers fire in due order during advance(), each at
// its own due moment (now() reads that moment inside the callback).
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Date start = Date::fromSecondsSince1970(1767225600)); // 2026-01-01 UTC

    Date now() const override { return now_; }
    std::unique_ptr<Timer> makeTimer(std::function<void()> fire) override;

    void advance(double seconds);
    void setNow(Date date) { now_ = date; } // moves the clock without firing timers
    int activeTimerCount() const;

private:
    friend class ManualTimer;
    struct Entry {
        std::function<void()> fire;
        bool active = false;
        bool repeating = false;
        double interval = 0;
        Date due;
        std::uint64_t order = 0;
    };
    std::map<int, std::shared_ptr<Entry>> entries_;
    Date now_;
    int nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
};
