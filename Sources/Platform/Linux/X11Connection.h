#pragma once

#include <QString>

struct xcb_connection_t;

// One connection of our own to an X server and the root window of its default screen. Not
// connected when the display cannot be reached; then every query answers nothing.
class X11Connection final {
public:
    explicit X11Connection(const QString &display);
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    xcb_connection_t *get() const { return connection_; }
    unsigned int root() const { return root_; }
    // The atom of `name`, made when the server does not know it yet; none (0) when not connected.
    unsigned int atom(const char *name) const;

private:
    xcb_connection_t *connection_ = nullptr;
    unsigned int root_ = 0;
};
