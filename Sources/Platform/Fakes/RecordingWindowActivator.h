#pragma once

#include "Platform/Workspace/WindowActivator.h"

#include <QList>
#include <QSet>

// Processes in `windowOwners` own a window; every one brought forward is recorded, in order.
class RecordingWindowActivator final : public WindowActivator {
public:
    bool activateWindowOf(qint64 pid) override {
        asked.append(pid);
        if (!windowOwners.contains(pid)) return false;
        activated.append(pid);
        return true;
    }

    QSet<qint64> windowOwners;
    QList<qint64> asked;
    QList<qint64> activated;
};
