#pragma once

#include "Platform/Workspace/WindowActivator.h"

#include <QString>
#include <optional>

struct xcb_connection_t;

// Finds a process's top-level window by its _NET_WM_PID among the window manager's clients (the
// root's children when no manager lists them) and asks for it through _NET_ACTIVE_WINDOW, raising
// and focusing it directly when no manager is there to do it. Its own connection; main thread.
class X11WindowActivator final : public WindowActivator {
public:
    explicit X11WindowActivator(const QString &display);
    ~X11WindowActivator() override;

    bool isConnected() const { return connection_ != nullptr; }
    bool activateWindowOf(qint64 pid) override;

private:
    std::optional<unsigned int> windowOf(qint64 pid, bool &managed) const;

    xcb_connection_t *connection_ = nullptr;
    unsigned int root_ = 0;
    unsigned int clientListAtom_ = 0;
    unsigned int activeWindowAtom_ = 0;
    unsigned int pidAtom_ = 0;
};
