/*
 * Opens an XCB connection to the named display and finds the root window of the screen that
 * xcb_connect reports. On failure it leaves the connection null so callers can test for it.
 */
#include "Platform/Linux/X11Connection.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

X11Connection::X11Connection(const QString &display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // On failure xcb_connect returns an error connection rather than null, so it must still be
    // disconnected before it is dropped.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Walks the screen list to the given screen number and stops early if the list runs out.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data ? screens.data->root : 0;
}

X11Connection::~X11Connection() {
    if (connection_) xcb_disconnect(connection_);
}

unsigned int X11Connection::atom(const char *name) const {
    if (!connection_) return XCB_ATOM_NONE;
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}
