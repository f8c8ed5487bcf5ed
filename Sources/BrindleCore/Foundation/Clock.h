#pragma once

#include "BrindleCore/Foundation/Date.h"

// "Now", injected so that tests move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

class SystemClock final : public Clock {
public:
    Date now() const override { return Date::fromQDateTime(QDateTime::currentDateTimeUtc()); }
};
