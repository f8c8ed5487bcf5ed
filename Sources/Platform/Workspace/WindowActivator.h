#pragma once

#include <QtGlobal>

// Brings another program's window to the front, for the rows that lead back to a terminal.
class WindowActivator {
public:
    virtual ~WindowActivator() = default;
    // True when `pid` owns a top-level window and it was asked to come forward.
    virtual bool activateWindowOf(qint64 pid) = 0;
};

// Where no window can be brought forward (Wayland, no display): nothing ever is.
class NoWindowActivator final : public WindowActivator {
public:
    bool activateWindowOf(qint64) override { return false; }
};
