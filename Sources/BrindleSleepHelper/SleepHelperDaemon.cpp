/*
 * Runs one lease round at once, then leaves further rounds to a scheduler timer set to
 * roundInterval.
 */
#include "BrindleSleepHelper/SleepHelperDaemon.h"

SleepHelperDaemon::SleepHelperDaemon(Scheduler &scheduler, SleepLeaseService &service)
    : scheduler_(scheduler), service_(service) {}

void SleepHelperDaemon::start() {
    service_.evaluate();
    timer_ = scheduler_.makeTimer([this] { service_.evaluate(); });
    timer_->start(roundInterval, true);
}
