/*
 * Tests three pieces that map X11 windows to desktop-file ids. DesktopFileIds scans applications
 * folders; X11ApplicationSource answers for the focused window and the window under the pointer;
 * X11RunningApplications lists the windows in the root's client list. Each X test starts a private
 * X server and builds windows over a raw xcb connection with WM_CLASS and EWMH properties. It ends
 * with a blocking round trip so the server has applied every request before the code under test
 * connects. Desktop files are written into temporary folders that are passed in as data
 * directories.
 */
#include "Platform/Linux/DesktopFileIds.h"
#include "Platform/Linux/X11ApplicationSource.h"
#include "Platform/Linux/X11RunningApplications.h"
#include "PrivateXServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
// Writes applications/<name> under folder. The sub folder is made on every call, so a name such as
// sub/x.desktop can be written. ASSERT_TRUE returns only from this helper, so a failed open does
// not stop the caller.
void writeDesktopFile(const QString &folder, const QString &name, const QByteArray &startupClass) {
    QDir().mkpath(folder + QStringLiteral("/applications/sub"));
    QFile file(folder + QStringLiteral("/applications/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nName=App\n");
    // An empty class means the file gets no StartupWMClass line.
    if (!startupClass.isEmpty()) file.write("StartupWMClass=" + startupClass + "\n");
}

TEST(DesktopFileIds, FindsTheApplicationOfAWindowClass) {
    QTemporaryDir user, system;
    writeDesktopFile(user.path(), QStringLiteral("org.mozilla.firefox.desktop"), "firefox");
    writeDesktopFile(system.path(), QStringLiteral("org.gnome.Terminal.desktop"), {});
    writeDesktopFile(system.path(), QStringLiteral("sub/blender.desktop"), "Blender");
    const DesktopFileIds ids = DesktopFileIds::scan({user.path(), system.path()});
    struct Case {
        const char *instance, *windowClass, *id;
    };
    // Each case gives a WM_CLASS instance and class and the id expected for them; an empty
    // instance and class must give an empty id.
    const Case cases[] = {
        {"Navigator", "firefox", "org.mozilla.firefox"},                    // by StartupWMClass
        {"gnome-terminal-server", "Gnome-terminal", "gnome-terminal"},      // nothing installed: the class
        {"org.gnome.Terminal", "Org.gnome.Terminal", "org.gnome.Terminal"}, // by file name, any case
        {"blender", "Blender", "sub-blender"},                              // a sub-folder's file joins with "-"
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids.idFor(QString::fromUtf8(c.instance), QString::fromUtf8(c.windowClass)), QString::fromUtf8(c.id));
}

// Interns the atom with a blocking round trip, creating it if absent since only_if_exists is 0,
// and frees the reply.
xcb_atom_t intern(xcb_connection_t *c, const char *name) {
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

TEST(X11ApplicationSource, ReadsTheFocusedWindowAndTheOneUnderThePointer) {
    PrivateXServer server;
    if (server.display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir data;
    writeDesktopFile(data.path(), QStringLiteral("org.mozilla.firefox.desktop"), "firefox");

    // A separate client builds the windows, as another program on the display would.
    xcb_connection_t *c = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    {
        // Scoped so this first source is destroyed before any window exists.
        const X11ApplicationSource before(server.display(), QStringList{data.path()});
        ASSERT_TRUE(before.isConnected());
        EXPECT_EQ(before.frontmost(), std::nullopt); // nothing focused yet
        EXPECT_EQ(before.underPointer(), std::nullopt);
    }

    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    // WM_CLASS is the instance and then the class, each ending in NUL; sizeof counts the final
    // terminator, giving 9 + 1 + 7 + 1 = 18 bytes.
    const char wmClass[] = "Navigator\0firefox";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    const std::uint32_t pid = 4242;
    // _NET_WM_PID carries the process id that frontmost() must report, 4242 here.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // No window manager runs, so the test sets the root's _NET_ACTIVE_WINDOW itself.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, intern(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_map_window(c, window);
    // The pointer moves to 100,100, which lies inside the 640 x 480 window at the origin.
    xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, 100, 100);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip: all is done

    // A new source: one answer about the focus is kept for a moment.
    const X11ApplicationSource source(server.display(), QStringList{data.path()});
    // Waits for the desktop-file scan, so the answers use the file's id rather than the raw class.
    source.waitUntilIndexed();
    EXPECT_EQ(source.frontmost(), (GestureApplication{QStringLiteral("org.mozilla.firefox"), 4242}));
    EXPECT_EQ(source.underPointer(), QStringLiteral("org.mozilla.firefox"));
    xcb_disconnect(c);
}

TEST(X11ApplicationSource, ReadsTheDesktopFilesOnAThreadOfTheirOwnNeverWhenAsked) {
    PrivateXServer server;
    if (server.display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir data;
    writeDesktopFile(data.path(), QStringLiteral("org.mozilla.firefox.desktop"), "firefox");
    xcb_connection_t *c = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const char wmClass[] = "Navigator\0firefox";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    xcb_map_window(c, window);
    xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, 100, 100);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    // A scan that takes as long as the test wants: asking meanwhile answers at once, by the class.
    std::promise<void> slowDisk;
    std::shared_future<void> diskDone = slowDisk.get_future().share();
    const QString folder = data.path();
    // This constructor takes the scan as a function. The function blocks on diskDone, so the test
    // decides when the index becomes ready.
    const X11ApplicationSource source(server.display(), [diskDone, folder] {
        diskDone.wait();
        return DesktopFileIds::scan({folder});
    });
    // While the scan is still blocked, the source answers at once with the WM_CLASS class.
    EXPECT_EQ(source.underPointer(), QStringLiteral("firefox"));
    EXPECT_FALSE(source.isIndexed());
    // Fulfilling the promise lets the scan finish; after that the file's id is used.
    slowDisk.set_value();
    source.waitUntilIndexed();
    EXPECT_EQ(source.underPointer(), QStringLiteral("org.mozilla.firefox"));
    xcb_disconnect(c);
}

TEST(X11RunningApplications, ListsTheManagedWindowsApplicationsButDocksAndHiddenOnes) {
    // A display with no server behind it cannot list anything, and this is checked before the
    // private server starts.
    EXPECT_FALSE(X11RunningApplications(QStringLiteral(":9999"), {}).canListApplications());
    PrivateXServer server;
    if (server.display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    QFile desktopFile(data.filePath(QStringLiteral("applications/org.mozilla.firefox.desktop")));
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    // A localized Name[de] comes first and an action section adds its own Name, yet the listed
    // name must be the main entry's Name.
    desktopFile.write("[Desktop Entry]\nName[de]=Feuerfuchs\nName=Firefox Web Browser\nStartupWMClass=firefox\n"
                      "[Desktop Action new]\nName=New Window\n");
    desktopFile.close();

    xcb_connection_t *c = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto makeWindow = [&](const QByteArray &wmClass) {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(wmClass.size()), wmClass.constData());
        return window;
    };
    // The lengths are given so the QByteArray keeps the NUL between instance and class: 9 + 1 + 7
    // = 17.
    const xcb_window_t firefox = makeWindow(QByteArray("Navigator\0firefox", 17));
    const xcb_window_t terminal = makeWindow(QByteArray("xterm\0XTerm", 11));
    const xcb_window_t panel = makeWindow(QByteArray("panel\0Panel", 11));
    // A dock window type marks the panel, which must be left out of the list.
    const xcb_atom_t dock = intern(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, intern(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    const xcb_window_t hidden = makeWindow(QByteArray("tray\0Tray", 9));
    const xcb_atom_t skip = intern(c, "_NET_WM_STATE_SKIP_TASKBAR");
    // Skip-taskbar in _NET_WM_STATE keeps this window out of the list.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, hidden, intern(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &skip);
    // This process's own window: its class is the program's, its name the one the user knows.
    const xcb_window_t own = makeWindow(QByteArray("BrindleApp\0Brindle", 19));
    // This window carries this process's id and must be listed under the name given to the
    // constructor, "Varnel", with the id "brindle".
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // The browser appears twice, so the test also shows that duplicates are kept in client-list
    // order.
    const xcb_window_t clients[] = {terminal, panel, firefox, hidden, firefox, own};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, intern(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 6,
                        clients);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const X11RunningApplications applications(server.display(), {data.path()}, QStringLiteral("Varnel"));
    ASSERT_TRUE(applications.canListApplications());
    // Expected: the terminal by its class, since no file matches it, then the browser twice, then
    // this process's window; the panel and the hidden window are dropped.
    EXPECT_EQ(
        applications.runningApplications(),
        (QList<ApplicationPickerEntry>{{QStringLiteral("XTerm"), QStringLiteral("xterm")},
                                       {QStringLiteral("Firefox Web Browser"), QStringLiteral("org.mozilla.firefox")},
                                       {QStringLiteral("Firefox Web Browser"), QStringLiteral("org.mozilla.firefox")},
                                       {QStringLiteral("Varnel"), QStringLiteral("brindle")}}))
        << "in the window manager's order; the picker drops the second";
    xcb_disconnect(c);
}
} // namespace
