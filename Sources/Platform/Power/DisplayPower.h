#pragma once

#include <functional>

// Turns the screens off now, leaving the session running.
class DisplayPower {
public:
    virtual ~DisplayPower() = default;
    virtual void turnOff(std::function<void(bool succeeded)> done) = 0;
};
