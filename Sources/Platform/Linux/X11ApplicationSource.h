#pragma once

#include "Platform/Input/FrontmostApplicationSource.h"
#include "Platform/Linux/DesktopFileIds.h"
#include "Platform/Linux/X11Connection.h"

#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

// The focused application (the root window's _NET_ACTIVE_WINDOW, its _NET_WM_PID and WM_CLASS)
// and the one under the pointer, from the X server named by `display`, on a connection of its
// own (asked on the router's thread). The desktop files are read on a thread of their own as
// soon as the source is made, never on the router's: until they are read, a window's application
// is named by its class alone.
class X11ApplicationSource final : public FrontmostApplicationSource {
public:
    X11ApplicationSource(const QString &display, const QStringList &dataFolders);
    // `scan` builds the index of the desktop files; it runs on another thread.
    X11ApplicationSource(const QString &display, std::function<DesktopFileIds()> scan);
    ~X11ApplicationSource() override;

    bool isConnected() const { return x11_.isConnected(); }
    bool isIndexed() const;
    void waitUntilIndexed() const { index_.wait(); }
    std::optional<GestureApplication> frontmost() const override;
    std::optional<QString> underPointer() const override;

private:
    std::optional<QString> idOf(unsigned int window) const;
    std::optional<GestureApplication> lookUpFrontmost() const;
    const DesktopFileIds &ids() const;

    X11Connection x11_;
    unsigned int activeWindowAtom_ = 0;
    unsigned int pidAtom_ = 0;
    std::shared_future<DesktopFileIds> index_;
    mutable std::mutex mutex_;
    // A drag asks on every motion report: one answer serves them for 50 ms.
    mutable std::optional<GestureApplication> lastFrontmost_;
    mutable qint64 lastFrontmostAt_ = -1;
};
