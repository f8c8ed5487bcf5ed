#pragma once

#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <functional>

// Performs one of the system actions for the key-mapping and gesture taps. Fire and forget: it
// returns at once. An action the desktop cannot do, or that it refused, is never passed off as
// done: the handler given to `setOnUnavailable` hears of it, on the main thread.
class SystemActionRunner {
public:
    using UnavailableHandler = std::function<void(const SystemGestureAction::Definition &)>;

    virtual ~SystemActionRunner() = default;
    virtual void run(const SystemGestureAction::Definition &action) = 0;
    virtual void setOnUnavailable(UnavailableHandler) {}
};
