/*
 * Finds the focused application and the application under the pointer by reading window properties
 * over its own XCB connection. It maps each window's WM_CLASS instance and class to an application
 * id through a DesktopFileIds index. The scan function builds that index on a std::async thread
 * started in the constructor, and a shared_future holds the result; until it is ready, ids() hands
 * out an empty index, so no query waits for the scan. frontmost() and underPointer() lock the same
 * mutex, so only one caller uses the connection at a time, and frontmost() reuses its last answer
 * for 50 ms.
 */
#include "Platform/Linux/X11ApplicationSource.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {
// A property of up to 4 KiB.
QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // Asks for 1024 units of 32 bits from offset 0, so longer values come back cut short. A null
    // reply or a missing property (type none) gives an empty array.
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    // XCB replies are malloc'd and belong to the caller; free also accepts the null of a failed
    // request.
    std::free(reply);
    return value;
}

std::optional<std::uint32_t> cardinal(const QByteArray &value) {
    // Fewer than four bytes cannot hold a 32-bit value, as with an empty or missing property.
    if (value.size() < 4) return std::nullopt;
    std::uint32_t number = 0;
    std::memcpy(&number, value.constData(), 4);
    return number;
}
} // namespace

X11ApplicationSource::X11ApplicationSource(const QString &display, const QStringList &dataFolders)
    : X11ApplicationSource(display, [dataFolders] { return DesktopFileIds::scan(dataFolders); }) {}

X11ApplicationSource::X11ApplicationSource(const QString &display, std::function<DesktopFileIds()> scan)
    : x11_(display), activeWindowAtom_(x11_.atom("_NET_ACTIVE_WINDOW")), pidAtom_(x11_.atom("_NET_WM_PID")),
      index_(std::async(std::launch::async, std::move(scan)).share()) {}

X11ApplicationSource::~X11ApplicationSource() = default;

bool X11ApplicationSource::isIndexed() const {
    // A zero wait only polls; it never blocks.
    return index_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const DesktopFileIds &X11ApplicationSource::ids() const {
    static const DesktopFileIds none;
    return isIndexed() ? index_.get() : none;
}

std::optional<QString> X11ApplicationSource::idOf(unsigned int window) const {
    const QByteArray wmClass = property(x11_.get(), window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (wmClass.isEmpty()) return std::nullopt;
    // WM_CLASS holds the instance name and then the class name, each ended by a NUL, so
    // "term\0Term\0" splits into "term" and "Term". A missing part reads as empty through value().
    const QList<QByteArray> parts = wmClass.split('\0');
    const QString instance = QString::fromUtf8(parts.value(0));
    const QString windowClass = QString::fromUtf8(parts.value(1));
    if (instance.isEmpty() && windowClass.isEmpty()) return std::nullopt;
    // Before the index is ready, this asks the empty index.
    return ids().idFor(instance, windowClass);
}

std::optional<GestureApplication> X11ApplicationSource::frontmost() const {
    std::lock_guard lock(mutex_);
    if (!x11_.get() || xcb_connection_has_error(x11_.get())) return std::nullopt;
    // A steady clock keeps changes to the wall time from stretching or cutting the 50 ms reuse.
    const qint64 now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // A value of -1 marks that there is no earlier answer. Within 50 ms the cached answer is
    // returned, even an empty one, without asking the server.
    if (lastFrontmostAt_ >= 0 && now - lastFrontmostAt_ < 50) return lastFrontmost_;
    lastFrontmostAt_ = now;
    lastFrontmost_ = lookUpFrontmost();
    return lastFrontmost_;
}

std::optional<GestureApplication> X11ApplicationSource::lookUpFrontmost() const {
    const auto active = cardinal(property(x11_.get(), x11_.root(), activeWindowAtom_, XCB_ATOM_WINDOW));
    // No active-window property, or the window none, means nothing has focus.
    if (!active || *active == XCB_WINDOW_NONE) return std::nullopt;
    GestureApplication application;
    application.id = idOf(*active);
    // The pid is the first 32 bits of _NET_WM_PID.
    if (const auto pid = cardinal(property(x11_.get(), *active, pidAtom_, XCB_ATOM_CARDINAL)))
        application.pid = *pid;
    else
        application.pid = *active; // a window without a process id still tells a change of focus
    return application;
}

std::optional<QString> X11ApplicationSource::underPointer() const {
    std::lock_guard lock(mutex_);
    if (!x11_.get() || xcb_connection_has_error(x11_.get())) return std::nullopt;
    xcb_window_t window = x11_.root();
    // Down through the frames to the first window that names its application; at most 8 levels.
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_pointer_reply_t *reply =
            xcb_query_pointer_reply(x11_.get(), xcb_query_pointer(x11_.get(), window), nullptr);
        // A failed query counts as having no child, which ends the descent.
        const xcb_window_t child = reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        if (child == XCB_WINDOW_NONE) return std::nullopt;
        // The first window on the way down that yields an id wins, so a frame window without
        // WM_CLASS is passed through to its client.
        if (const auto id = idOf(child)) return id;
        window = child;
    }
    return std::nullopt;
}
