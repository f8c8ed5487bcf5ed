#pragma once

#include <functional>

// Keeps the machine from idling into sleep while held; explicit sleep is left alone.
class IdleInhibitor {
public:
    virtual ~IdleInhibitor() = default;
    // Asks for the lock; `done` says whether it is held. A release before the answer wins.
    virtual void acquire(std::function<void(bool held)> done) = 0;
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
};
