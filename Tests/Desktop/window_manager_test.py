#!/usr/bin/python3
"""The guide and the settings window under real window managers (openbox, xfwm4): neither can be
minimised, maximised or made full screen, whatever the window manager offers. Each manager gets its
own Xvfb, session bus and HOME; the real BrindleApp is started with its guide, the settings window is
opened with Ctrl+, from the guide, and each window is then asked, as a window manager or a pager would
ask, to minimise, maximise and go full screen. The window must come back, viewable, at its size. Then
an alert raised over the settings window's exclusions sheet must take the keyboard and hand it back to
the sheet, so the keyboard alone answers the alert and closes the sheet: the sheet's own alert about a
file that names no application, and the alert about a pick the unwritable settings file refused.

usage: window_manager_test.py BRINDLEAPP [LANG]   (LANG: zh_CN.UTF-8, the default, or en_US.UTF-8)
Exits 0 when every check holds, 1 when one fails, 77 when no window manager or tool is installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import desktop_test
from desktop_test import check, finish, wait_for

TOOLS = ["Xvfb", "dbus-daemon", "xdotool", "xprop", "wmctrl"]
# The sheet's and the file chooser's titles, which follow the app's language.
# How long a step may take: the app is built with sanitizers, and a loaded machine can keep it
# waiting many seconds; a step that holds ends the wait at once.
WAIT = 30
TITLES = {
    "zh_CN.UTF-8": ("全局排除应用", "添加应用"),
    "en_US.UTF-8": ("Excluded Apps", "Add Apps"),
}
MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
}


class Session(desktop_test.Session):
    """One window manager on its own display and bus, with its own HOME."""

    def __init__(self, manager, language, root):
        super().__init__(None, language, os.path.join(root, manager))
        self.manager = manager
        self.sheet_title, self.chooser_title = TITLES[language]

    def start(self):
        self.start_display_and_bus()
        self.spawn(self.manager, MANAGERS[self.manager])
        if not wait_for(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"), 20):
            raise RuntimeError(self.manager + " did not start")

    def run(self, *argv):
        try:
            return subprocess.run(list(argv), env=self.env, capture_output=True, text=True, timeout=20).stdout
        except subprocess.TimeoutExpired:
            return ""

    def xprop(self, *argv):
        return self.run("xprop", *argv)

    def windows(self, title):
        """The viewable windows whose name matches the regular expression `title`. Matched here, not
        by xdotool, whose own matching fails on a name it cannot convert: a Chinese title where the
        app's locale is not installed."""
        found = []
        for window in self.run("xdotool", "search", "--onlyvisible", "--name", ".").split():
            if re.search(title, self.run("xdotool", "getwindowname", window).strip()):
                found.append(window)
        return found

    def window(self, title):
        ids = self.windows(title)
        return ids[0] if ids else None

    def state(self, window):
        """(mapped, the _NET_WM_STATE atoms, (w, h)) of a managed window."""
        mapped = "IsViewable" in self.run("xwininfo", "-id", window)
        atoms = self.xprop("-id", window, "_NET_WM_STATE")
        size = None
        for line in self.run("xdotool", "getwindowgeometry", window).splitlines():
            if "Geometry:" in line:
                w, h = line.split(":")[1].strip().split("x")
                size = (int(w), int(h))
        return mapped, atoms, size


def settled(s, window, size):
    """The window is back: on screen, at its size, in no refused state."""
    mapped, atoms, now = s.state(window)
    return mapped and now == size and not any(
        name in atoms for name in ("_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED", "_NET_WM_STATE_FULLSCREEN"))


def wm_caught_up(s, window):
    """Returns once the window manager has handled every request sent before: it handles them in
    order, so a harmless one it answers visibly (keep above, then not) comes after them."""
    for change, present in (("add", True), ("remove", False)):
        s.run("wmctrl", "-i", "-r", window, "-b", change + ",above")
        wait_for(lambda: ("_NET_WM_STATE_ABOVE" in s.xprop("-id", window, "_NET_WM_STATE")) == present, WAIT)


def try_window(s, title, window):
    where = f"{s.manager}, {title}"
    allowed = s.xprop("-id", window, "_NET_WM_ALLOWED_ACTIONS")
    print(f"     {where}: {allowed.strip()}", flush=True)
    if s.manager == "xfwm4":
        # xfwm4 reads the window's hints; openbox offers both to every window, whatever it asks.
        check("_NET_WM_ACTION_MINIMIZE" not in allowed, f"{where}: the window manager offers no minimise")
        check("_NET_WM_ACTION_MAXIMIZE" not in allowed, f"{where}: the window manager offers no maximise")
    check(wait_for(lambda: s.state(window)[0], WAIT), f"{where}: on screen")
    size = s.state(window)[2]
    for what, argv in (("maximise", ["wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"]),
                       ("minimise", ["xdotool", "windowminimize", window]),
                       ("full screen", ["wmctrl", "-i", "-r", window, "-b", "add,fullscreen"])):
        s.run(*argv)
        wm_caught_up(s, window)
        check(wait_for(lambda: settled(s, window, size), WAIT), f"{where}: asked to {what}, it stays as it was")


def windows(s, title):
    return s.windows(title)


def active(s):
    return s.run("xdotool", "getactivewindow").strip()


def click_in(s, window, x, y):
    """Clicks at (x, y) of a window's content; xdotool's own --window offset counts the frame."""
    info = s.run("xwininfo", "-id", window)
    left, top = (int(info.split(f"Absolute upper-left {axis}:")[1].split()[0]) for axis in "XY")
    s.run("xdotool", "mousemove", str(left + x), str(top + y), "sleep", "0.3", "click", "1")


def pick_in_sheet(s, settings, path, where):
    """Opens the exclusions sheet of the gestures page and picks `path` in its file chooser; the
    sheet's window, or None when a step failed (said)."""
    sheet_title = f"^{s.sheet_title}$"
    s.run("xdotool", "windowactivate", "--sync", settings)
    click_in(s, settings, 55, 174)  # the gestures page
    wait_for(lambda: "右键手势" in s.run("xdotool", "getwindowname", settings), WAIT)
    click_in(s, settings, 787, 116)  # its exclusions button
    sheet = wait_for(lambda: (windows(s, sheet_title) or [None])[0], WAIT)
    if not check(bool(sheet), f"{where}: the sheet opens"):
        return None
    wait_for(lambda: active(s) == sheet, WAIT)
    click_in(s, sheet, 80, 327)  # add applications
    chooser = wait_for(lambda: (windows(s, s.chooser_title) or [None])[0], WAIT)
    if not check(bool(chooser), f"{where}: the file chooser opens"):
        return None
    if not check(wait_for(lambda: active(s) == chooser, WAIT), f"{where}: the file chooser is the active window"):
        return None
    # The path field starts empty, but a stray key that reached it first (seen once in some
    # dozens of runs: commas before the path) makes the path one that does not exist; and a
    # Return while the field's completion list is up only closes the list, as for a person. So
    # the field is emptied first, and a chooser that stayed open gets the path again, whole.
    for attempt in range(3):
        if attempt:
            print(f"note: {where}: the chooser stayed open; typing the path again", flush=True)
        s.run("xdotool", "key", "ctrl+a", "BackSpace")
        s.run("xdotool", "type", "--delay", "20", path)
        s.run("xdotool", "key", "Return")
        if wait_for(lambda: chooser not in windows(s, s.chooser_title), WAIT / 3):
            break
        s.run("xdotool", "key", "Return")  # the completion list closed: now the chooser takes it
        if wait_for(lambda: chooser not in windows(s, s.chooser_title), WAIT / 3):
            break
    return sheet


def answer_alert_then_close_sheet(s, sheet, alert, where):
    """The alert takes the keyboard and gives it back to the sheet, not to the settings window the
    sheet blocks: Return answers the alert, then Escape closes the sheet."""
    sheet_title = f"^{s.sheet_title}$"
    check(wait_for(lambda: active(s) == alert, WAIT), f"{where}: the alert is the active window")
    s.run("xdotool", "key", "Return")
    check(wait_for(lambda: alert not in s.run("xdotool", "search", "--onlyvisible", "--name", ".").split(), WAIT),
          f"{where}: Return answers the alert")
    check(wait_for(lambda: active(s) == sheet, WAIT), f"{where}: the sheet is active again")
    s.run("xdotool", "key", "Escape")
    check(wait_for(lambda: sheet not in windows(s, sheet_title), WAIT), f"{where}: Escape then closes the sheet")


def try_alert_over_sheet(s, settings):
    """An alert raised by a sheet takes the keyboard, and gives it back to the sheet."""
    where = f"{s.manager}, exclusions sheet"
    broken = os.path.join(s.root, "broken.desktop")
    with open(broken, "w") as f:
        f.write("not an application entry\n")
    sheet = pick_in_sheet(s, settings, broken, where)
    if not sheet:
        return
    alert = wait_for(lambda: next((w for w in windows(s, f"^{s.sheet_title}$") if w != sheet), None), WAIT)
    if not check(bool(alert), f"{where}: a file without an application entry raises an alert"):
        return
    answer_alert_then_close_sheet(s, sheet, alert, where)


def try_refusal_over_sheet(s, settings):
    """A pick the settings file cannot keep: the chooser has just closed and no window of the app
    is active yet, but the refusal's alert stands over the sheet the pick came from, and gives the
    keys back to it."""
    where = f"{s.manager}, refused exclusion"
    editor = os.path.join(s.root, "org.example.Editor.desktop")
    with open(editor, "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n")
    # The settings folder becomes a plain file: no write can work there, whoever runs the app.
    folder = os.path.join(s.env["XDG_CONFIG_HOME"], "brindle")
    shutil.rmtree(folder, ignore_errors=True)
    open(folder, "w").close()
    try:
        sheet = pick_in_sheet(s, settings, editor, where)
        if not sheet:
            return
        alert = wait_for(lambda: (windows(s, "^Varnel$") or [None])[0], WAIT)
        if not check(bool(alert), f"{where}: the refused change raises an alert"):
            return
        check(alert not in windows(s, f"^{s.sheet_title}$") and len(windows(s, "^Varnel$")) == 1,
              f"{where}: one alert, the refusal's")
        transient = s.xprop("-id", alert, "WM_TRANSIENT_FOR")
        check(str(int(sheet)) in transient or hex(int(sheet)) in transient,
              f"{where}: the alert stands over the sheet ({transient.strip()})")
        answer_alert_then_close_sheet(s, sheet, alert, where)
    finally:
        os.remove(folder)
        os.makedirs(folder, exist_ok=True)


def run_manager(app, manager, language, root):
    s = Session(manager, language, root)
    try:
        s.start()
        env = s.app_env(3600)
        brindle = s.spawn("brindle", [app, "--show-onboarding"], env=env)
        guide = wait_for(lambda: s.window("欢迎使用"), 30)
        if check(bool(guide), f"{manager}: the guide opens"):
            try_window(s, "guide", guide)
            s.run("xdotool", "windowactivate", "--sync", guide)
            s.run("xdotool", "key", "--window", guide, "ctrl+comma")
            settings = wait_for(lambda: s.window("设置"), WAIT)
            if check(bool(settings), f"{manager}: Ctrl+, in the guide opens the settings window"):
                try_window(s, "settings", settings)
                try_alert_over_sheet(s, settings)
                try_refusal_over_sheet(s, settings)
        check(brindle.poll() is None, f"{manager}: the app is still running")
    except Exception as error:
        check(False, f"{manager}: the session ran ({error!r}); logs in {s.logs}")
    finally:
        s.stop()


def main():
    app = os.path.abspath(sys.argv[1])
    language = sys.argv[2] if len(sys.argv) > 2 else "zh_CN.UTF-8"
    if language not in TITLES:
        print(f"window manager test: no titles for {language}")
        return 1
    managers = [m for m in MANAGERS if shutil.which(m)]
    missing = [t for t in TOOLS + ["xwininfo"] if not shutil.which(t)]
    if missing or not managers:
        print("window manager test skipped: missing " + ", ".join(missing or ["openbox and xfwm4"]))
        return 77
    root = tempfile.mkdtemp(prefix="brindle-window-managers-")
    for manager in managers:
        run_manager(app, manager, language, root)
    return finish(root)


if __name__ == "__main__":
    sys.exit(main())
