#pragma once

#include "BrindleSleepHelper/SleepOverride.h"

#include <QString>
#include <functional>

// The override as a file in the test's folder ("1" on, anything else or nothing off), counting how
// often it is read and switched.
class FileSleepOverride final : public SleepOverride {
public:
    explicit FileSleepOverride(QString path) : path_(std::move(path)) {}

    Result<bool, HelperFailure> isSleepDisabled() override;
    std::optional<HelperFailure> switchSleepDisabled(bool disabled) override;

    bool state() const;
    void setState(bool disabled);

    int reads = 0;
    int switches = 0;
    // A switch that reports success but changes nothing, as a setting that does not stick.
    bool switchesAreIgnored = false;
    // Runs inside each switch, while the round waits on it.
    std::function<void()> duringSwitch;

private:
    QString path_;
};
