#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QString>
#include <optional>

// The graphical session the application runs in, decided once at start and handed to whatever
// depends on it: only X11 lets a program place its own windows where it likes, say where the
// pointer is, and see or raise other programs' windows. Under Wayland none of that is allowed, and
// XWayland would answer only for its own windows. Without a display (offscreen, a test) the
// application's own windows still go where they are put.
class DisplaySession {
public:
    enum class Kind { none, x11, wayland };

    DisplaySession() = default;
    static DisplaySession x11(QString display) { return DisplaySession(Kind::x11, std::move(display)); }
    static DisplaySession wayland() { return DisplaySession(Kind::wayland, QString()); }
    // Wayland when the session or the Qt platform says so, X11 when a display is named, else none.
    static DisplaySession of(const Environment &environment, const QString &qtPlatformName);

    Kind kind() const { return kind_; }
    // The X server other programs' windows live on; none unless this is an X11 session.
    std::optional<QString> x11Display() const {
        return kind_ == Kind::x11 ? std::optional<QString>(display_) : std::nullopt;
    }
    // Whether the application may place its own windows (the island hangs from the top of the
    // screen) and read the pointer's place on screen.
    bool placesOwnWindows() const { return kind_ != Kind::wayland; }

    bool operator==(const DisplaySession &) const = default;

private:
    DisplaySession(Kind kind, QString display) : kind_(kind), display_(std::move(display)) {}

    Kind kind_ = Kind::none;
    QString display_;
};
