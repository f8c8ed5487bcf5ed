#pragma once

#include "BrindleSleepHelper/SleepOverride.h"
#include "BrindleSleepHelper/UniqueFd.h"

#include <QDBusConnection>

// The override as a systemd-logind inhibitor lock held by this process: sleep, idle and the lid
// switch are blocked while the lock's descriptor is open, and closing it gives the override back.
// logind drops the lock by itself when this process ends, so a crash never leaves it on.
class LogindSleepOverride final : public SleepOverride {
public:
    explicit LogindSleepOverride(QDBusConnection bus, int timeoutMilliseconds = 25000);

    Result<bool, HelperFailure> isSleepDisabled() override;
    std::optional<HelperFailure> switchSleepDisabled(bool disabled) override;

private:
    QDBusConnection bus_;
    int timeoutMilliseconds_;
    UniqueFd lock_;
};
