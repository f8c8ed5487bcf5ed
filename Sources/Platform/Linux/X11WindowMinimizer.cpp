/*
 * Minimises the focused window. It reads the root's _NET_ACTIVE_WINDOW property and sends an ICCCM
 * WM_CHANGE_STATE client message for that window to the root, where the window manager picks it
 * up.
 */
#include "Platform/Linux/X11WindowMinimizer.h"

#include "Platform/Linux/X11Connection.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace X11WindowMinimizer {

bool minimizeActiveWindow(const QString &display) {
    X11Connection x11(display);
    if (!x11.isConnected()) return false;
    xcb_connection_t *connection = x11.get();
    const xcb_atom_t activeAtom = x11.atom("_NET_ACTIVE_WINDOW");
    const xcb_atom_t changeStateAtom = x11.atom("WM_CHANGE_STATE");
    // Either atom being NONE leaves no request that can be formed, so nothing is sent.
    if (activeAtom == XCB_ATOM_NONE || changeStateAtom == XCB_ATOM_NONE) return false;

    xcb_window_t window = XCB_WINDOW_NONE;
    // Asks for one 32-bit item at offset 0 of type WINDOW. A reply of another type or format, or
    // shorter than 4 bytes, leaves window at NONE.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, x11.root(), activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    // free does nothing on a null reply, so a failed request needs no separate branch.
    std::free(reply);
    if (window == XCB_WINDOW_NONE) return false;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = changeStateAtom;
    event.data.data32[0] = 3; // IconicState
    // Sent to the root with both substructure masks and propagate 0, so the client holding
    // substructure redirect on the root receives it.
    xcb_send_event(connection, 0, x11.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // Only reports that the queued request was flushed to the server; whether the manager then
    // minimised the window is not known here.
    return xcb_flush(connection) > 0;
}

} // namespace X11WindowMinimizer
