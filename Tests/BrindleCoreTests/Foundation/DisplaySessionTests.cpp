/*
 * Checks DisplaySession::of, which picks one session from environment variables and the Qt
 * platform name.
 */
#include "BrindleCore/Foundation/DisplaySession.h"

#include <gtest/gtest.h>

TEST(DisplaySessionTests, OneAnswerFromTheEnvironmentAndTheQtPlatform) {
    struct Case {
        const char *name;
        QHash<QString, QString> variables;
        QString platform;
        DisplaySession expected;
    };
    // A non-empty WAYLAND_DISPLAY, a wayland session type or a Wayland Qt platform gives Wayland
    // even when DISPLAY is set. Otherwise a non-empty DISPLAY gives X11 with that name, even
    // offscreen, and with neither the result is the default session.
    const Case cases[] = {
        {"an X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, "xcb", DisplaySession::x11(":0")},
        // XWayland names a display too, but shows only its own windows.
        {"Wayland with XWayland",
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         "xcb",
         DisplaySession::wayland()},
        {"a Wayland session type alone",
         {{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}},
         "xcb",
         DisplaySession::wayland()},
        {"Qt on Wayland without the variables", {}, "wayland-egl", DisplaySession::wayland()},
        {"an empty Wayland display is none",
         {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":2"}},
         "xcb",
         DisplaySession::x11(":2")},
        {"offscreen with a display named", {{"DISPLAY", ":0"}}, "offscreen", DisplaySession::x11(":0")},
        {"no display at all", {{"DISPLAY", ""}}, "offscreen", DisplaySession()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DisplaySession session = DisplaySession::of(Environment(c.variables), c.platform);
        EXPECT_EQ(session, c.expected);
    }
}
