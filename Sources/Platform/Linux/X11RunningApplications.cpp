/*
 * Lists the applications behind the window manager's client windows, one entry for each window,
 * and skips docks, desktops and windows marked to stay off the task bar. Each window's WM_CLASS
 * leads, through a freshly scanned DesktopFileIds, to an id and a display name, falling back to
 * the class or the instance. Every call queries the X server anew and nothing is cached between
 * calls; the atoms are looked up once, in the constructor.
 */
#include "Platform/Linux/X11RunningApplications.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {
// The cap on windows read from _NET_CLIENT_LIST; any beyond it are not listed.
constexpr std::uint32_t maximumWindows = 1024;

// The 32-bit items of a property, at most `count` of them.
QList<std::uint32_t> items(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                           std::uint32_t count) {
    QList<std::uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, count), nullptr);
    // Only format 32 is read as 32-bit items. Any other format, a missing property or a failed
    // request gives an empty list.
    if (reply && reply->format == 32) {
        // xcb_get_property_value_length counts bytes, four to each item.
        const int length = xcb_get_property_value_length(reply) / 4;
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        for (int i = 0; i < length; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

QByteArray text(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_ATOM_STRING, 0, 256), nullptr);
    QByteArray value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}
} // namespace

X11RunningApplications::X11RunningApplications(const QString &display, QStringList dataFolders, QString ownName)
    : x11_(display), dataFolders_(std::move(dataFolders)), ownName_(std::move(ownName)),
      clientListAtom_(x11_.atom("_NET_CLIENT_LIST")), windowTypeAtom_(x11_.atom("_NET_WM_WINDOW_TYPE")),
      dockAtom_(x11_.atom("_NET_WM_WINDOW_TYPE_DOCK")), desktopAtom_(x11_.atom("_NET_WM_WINDOW_TYPE_DESKTOP")),
      stateAtom_(x11_.atom("_NET_WM_STATE")), skipTaskbarAtom_(x11_.atom("_NET_WM_STATE_SKIP_TASKBAR")),
      pidAtom_(x11_.atom("_NET_WM_PID")) {}

QList<ApplicationPickerEntry> X11RunningApplications::runningApplications() const {
    xcb_connection_t *connection = x11_.get();
    if (!connection || xcb_connection_has_error(connection)) return {};
    const QList<std::uint32_t> windows =
        items(connection, x11_.root(), clientListAtom_, XCB_ATOM_WINDOW, maximumWindows);
    // With no client list, the desktop files are not scanned at all.
    if (windows.isEmpty()) return {};
    // Read when asked: the picker opens seldom, and applications come and go in between.
    const DesktopFileIds ids = DesktopFileIds::scan(dataFolders_);
    QList<ApplicationPickerEntry> entries;
    for (const std::uint32_t window : windows) {
        const QList<std::uint32_t> types = items(connection, window, windowTypeAtom_, XCB_ATOM_ATOM, 16);
        // _NET_WM_WINDOW_TYPE may hold several types; a single dock or desktop type among them
        // drops the window.
        if (types.contains(dockAtom_) || types.contains(desktopAtom_)) continue;
        if (items(connection, window, stateAtom_, XCB_ATOM_ATOM, 32).contains(skipTaskbarAtom_)) continue;
        const QList<QByteArray> parts = text(connection, window, XCB_ATOM_WM_CLASS).split('\0');
        const QString instance = QString::fromUtf8(parts.value(0));
        const QString windowClass = QString::fromUtf8(parts.value(1));
        if (instance.isEmpty() && windowClass.isEmpty()) continue;
        const QString id = ids.idFor(instance, windowClass);
        // With a count of 1 the list holds at most the first pid, so equality means the window
        // belongs to this process. A window without a pid never matches.
        if (!ownName_.isEmpty() && items(connection, window, pidAtom_, XCB_ATOM_CARDINAL, 1) ==
                                       QList<std::uint32_t>{static_cast<std::uint32_t>(::getpid())}) {
            entries.append({ownName_, id});
            continue;
        }
        // The desktop file's name comes first, then the class, then the instance; a window of
        // class "Gimp" with no desktop file is listed as "Gimp". Two windows of one application
        // give two entries.
        entries.append({ids.nameFor(id).value_or(windowClass.isEmpty() ? instance : windowClass), id});
    }
    return entries;
}
