#pragma once

#include "BrindleCore/InputTools/ApplicationPickerEntry.h"

#include <QList>

// The applications with windows on the desktop, for the gesture rules' application picker.
class RunningApplicationSource {
public:
    virtual ~RunningApplicationSource() = default;
    // False where the desktop does not tell other programs' windows (Wayland, no display).
    virtual bool canListApplications() const = 0;
    // One entry per window, in the desktop's order; duplicates and unnamed ones included.
    virtual QList<ApplicationPickerEntry> runningApplications() const = 0;
};

// Where no window can be seen: an empty list that says so.
class NoRunningApplicationSource final : public RunningApplicationSource {
public:
    bool canListApplications() const override { return false; }
    QList<ApplicationPickerEntry> runningApplications() const override { return {}; }
};
