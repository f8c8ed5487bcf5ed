/*
 * singleShot makes a timer and starts it once, with no repeat and no tolerance.
 */
#include "BrindleCore/Foundation/Scheduler.h"

std::unique_ptr<Timer> Scheduler::singleShot(double seconds, std::function<void()> fire) {
    auto timer = makeTimer(std::move(fire));
    timer->start(seconds, false);
    return timer;
}
