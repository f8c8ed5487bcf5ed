/*
 * Brings a process's window forward on the X server. windowOf finds the last window whose
 * _NET_WM_PID matches, taken from the window manager's client list or, when that list is empty,
 * from the root's children. activateWindowOf then asks the manager with a _NET_ACTIVE_WINDOW
 * client message; with no manager it raises the window and focuses it itself. The requests are
 * only queued until the final flush.
 */
#include "Platform/Linux/X11WindowActivator.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {
// The 32-bit items of a property, at most 4096 of them.
std::vector<std::uint32_t> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                     xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr);
    // A missing property, a failed request or a format other than 32 gives an empty vector; at
    // most 4096 items come back.
    if (reply && reply->type != XCB_ATOM_NONE && reply->format == 32) {
        const int count = xcb_get_property_value_length(reply) / 4;
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + count);
    }
    std::free(reply);
    return values;
}
} // namespace

X11WindowActivator::X11WindowActivator(const QString &display)
    : x11_(display), clientListAtom_(x11_.atom("_NET_CLIENT_LIST")), activeWindowAtom_(x11_.atom("_NET_ACTIVE_WINDOW")),
      pidAtom_(x11_.atom("_NET_WM_PID")) {}

X11WindowActivator::~X11WindowActivator() = default;

std::optional<unsigned int> X11WindowActivator::windowOf(qint64 pid, bool &managed) const {
    std::vector<std::uint32_t> windows = cardinals(x11_.get(), x11_.root(), clientListAtom_, XCB_ATOM_WINDOW);
    // An empty client list is taken to mean no window manager is running, and the out parameter
    // tells the caller which way to activate.
    managed = !windows.empty();
    if (!managed) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(x11_.get(), xcb_query_tree(x11_.get(), x11_.root()), nullptr);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            // Query-tree children come in stacking order, bottom first, so the last one is the
            // topmost.
            windows.assign(children, children + xcb_query_tree_children_length(tree));
        }
        std::free(tree);
    }
    // The last listed is the most recent (the manager's order, or the top of the stack).
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        const std::vector<std::uint32_t> owner = cardinals(x11_.get(), *window, pidAtom_, XCB_ATOM_CARDINAL);
        // Only the first item of the pid property is compared, and windows without one are
        // skipped.
        if (!owner.empty() && owner.front() == pid) return *window;
    }
    return std::nullopt;
}

bool X11WindowActivator::activateWindowOf(qint64 pid) {
    // A pid of zero or less can match no window, so it is refused before any query.
    if (!x11_.get() || xcb_connection_has_error(x11_.get()) || pid <= 0) return false;
    bool managed = false;
    const std::optional<unsigned int> window = windowOf(pid, managed);
    // False when no window of the process is found.
    if (!window) return false;
    if (managed) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = *window;
        event.type = activeWindowAtom_;
        event.data.data32[0] = 2; // asked for by the user through a tool, as a pager would
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Under the window-manager convention the message goes to the root window with the
        // substructure masks, so the manager receives it rather than the client.
        xcb_send_event(x11_.get(), 0, x11_.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        // Without a manager, the window is raised and focused directly, and focus reverts to the
        // pointer root if the window goes away.
        xcb_configure_window(x11_.get(), *window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x11_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, *window, XCB_CURRENT_TIME);
    }
    // Nothing above reaches the server until this flush. True means the request was sent, not that
    // the window was activated.
    xcb_flush(x11_.get());
    return true;
}
