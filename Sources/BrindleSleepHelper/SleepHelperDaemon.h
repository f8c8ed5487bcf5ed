#pragma once

#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleSleepHelper/SleepLeaseService.h"

#include <memory>

// Run mode: one round at once, then one every 2 s for as long as the process lives.
class SleepHelperDaemon {
public:
    static constexpr double roundInterval = 2.0;

    SleepHelperDaemon(Scheduler &scheduler, SleepLeaseService &service);
    void start();

private:
    Scheduler &scheduler_;
    SleepLeaseService &service_;
    std::unique_ptr<Timer> timer_;
};
