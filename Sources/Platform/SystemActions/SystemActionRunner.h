#pragma once

#include "BrindleCore/InputTools/SystemGestureAction.h"

// Performs one of the six system actions for the key-mapping and gesture taps. Fire and forget:
// it returns at once, and an action the desktop cannot do leaves no trace.
class SystemActionRunner {
public:
    virtual ~SystemActionRunner() = default;
    virtual void run(const SystemGestureAction::Definition &action) = 0;
};
