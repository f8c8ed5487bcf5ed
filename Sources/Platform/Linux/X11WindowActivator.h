#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/Workspace/WindowActivator.h"

#include <QString>
#include <optional>

// Finds a process's top-level window by its _NET_WM_PID among the window manager's clients (the
// root's children when no manager lists them) and asks for it through _NET_ACTIVE_WINDOW, raising
// and focusing it directly when no manager is there to do it. Its own connection; main thread.
class X11WindowActivator final : public WindowActivator {
public:
    explicit X11WindowActivator(const QString &display);
    ~X11WindowActivator() override;

    bool isConnected() const { return x11_.isConnected(); }
    bool activateWindowOf(qint64 pid) override;

private:
    std::optional<unsigned int> windowOf(qint64 pid, bool &managed) const;

    X11Connection x11_;
    unsigned int clientListAtom_ = 0;
    unsigned int activeWindowAtom_ = 0;
    unsigned int pidAtom_ = 0;
};
