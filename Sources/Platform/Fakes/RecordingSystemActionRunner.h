#pragma once

#include "Platform/SystemActions/SystemActionRunner.h"

#include <QStringList>

// Records the ids of the actions it was asked to run, in order.
class RecordingSystemActionRunner final : public SystemActionRunner {
public:
    void run(const SystemGestureAction::Definition &action) override { ranActionIds.append(action.id); }

    QStringList ranActionIds;
};
