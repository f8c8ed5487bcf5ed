#!/usr/bin/python3
"""Brindle on a real Xfce desktop: Xvfb, a private session bus, xfwm4, xfce4-panel (its Status Tray
is the StatusNotifierItem host), xfce4-notifyd, the real BrindleApp with a stand-in Codex tool and a
temporary HOME. Driven with xdotool, read back through X11 (windows, their geometry and icons,
the screen's pixels) and D-Bus (the tray item, every Notify call, and what the island says to a
screen reader over the accessibility bus).

usage: desktop_test.py BRINDLEAPP [LANG]
Exits 0 when every check holds, 1 when one fails, 77 when the desktop's programs are missing.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
NEEDED = ["Xvfb", "dbus-daemon", "dbus-monitor", "xfwm4", "xfce4-panel", "xfconf-query", "xdotool"]
NOTIFYD = "/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd"
ACCESSIBILITY_BUS = "/usr/libexec/at-spi-bus-launcher"
DARK, LIGHT = (0x24, 0x24, 0x26), (0xED, 0xED, 0xED)
SCREEN = (1440, 900)
PANEL = 26
failures = []
SHOWING = 1 << 25  # in the first word of an accessible object's state
ATSPI_TIMEOUT = 5  # seconds for one question to the app over the accessibility bus
# The island's band names its window in Chinese whatever the language; the card in the session's.
WINDOW_LABELS = {"5小时剩余": "5h left", "本周剩余": "Week left", "额度剩余": "Remaining"}


STARTED = time.monotonic()


def check(ok, what):
    print(f"{time.monotonic() - STARTED:5.1f} s " + ("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(condition, seconds, step=0.1):
    """Polls `condition` until it gives something true or the time is up; returns its last answer."""
    end = time.monotonic() + seconds
    while True:
        answer = condition()
        if answer or time.monotonic() > end:
            return answer
        time.sleep(step)


def finish(root):
    """The exit status of a run whose files are under `root`: 0, the files removed, when every check
    held; 1, the files kept, when one failed."""
    if failures:
        print("logs kept in " + root)
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return 0


# ---------------------------------------------------------------- colour
def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Session:
    """One desktop: its processes, its display and its bus, all its own."""

    def __init__(self, app, lang, root):
        self.app, self.lang, self.root = app, lang, root
        self.home = os.path.join(root, "home")
        self.logs = os.path.join(root, "logs")
        os.makedirs(self.logs)
        for d in (".config/xfce4/xfconf/xfce-perchannel-xml", ".local/share", ".cache", "run"):
            os.makedirs(os.path.join(self.home, d), exist_ok=True)
        os.chmod(os.path.join(self.home, "run"), 0o700)
        self.groups = []
        self.screen = SCREEN
        self.display = None
        self.x = None
        self.bus = None
        self.env = None

    # -- processes
    def spawn(self, name, argv, env=None, **kw):
        out = open(os.path.join(self.logs, name + ".log"), "wb")
        p = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self.groups.append(p)
        return p

    def stop(self):
        # Each component leads its own process group, so its children (the panel's plugins, the
        # services the bus started) go with it. The app first, as a session ends.
        for p in reversed(self.groups):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        end = time.monotonic() + 5
        for p in reversed(self.groups):
            try:
                p.wait(max(0.1, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait()

    def stop_process(self, p):
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()

    def finish_guide(self):
        path = os.path.join(self.home, ".config/brindle/local.tessmark.brindle.json")
        try:
            with open(path, encoding="utf-8") as f:
                settings = json.load(f)
        except (OSError, ValueError):
            settings = {}
        settings["varnelOnboardingCompleted"] = {"bool": True}
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(settings, f)

    def read_line(self, name, argv, **kw):
        """Starts `argv(fd)`, a program that writes one line to the descriptor `fd` once it is ready,
        and returns that line."""
        r, w = os.pipe()
        p = subprocess.Popen(argv(w), pass_fds=(w,), start_new_session=True, stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.logs, name + ".log"), "wb"), **kw)
        self.groups.append(p)
        os.close(w)
        line = b""
        while not line.endswith(b"\n"):
            chunk = os.read(r, 256)
            if not chunk:
                os.close(r)
                raise RuntimeError(name + " did not start")
            line += chunk
        os.close(r)
        return line.decode().strip()

    def start_display_and_bus(self, desktop=None):
        """Starts the session's own X display and session bus, and sets `env` to use them (with the
        variables of `desktop` added)."""
        self.display = ":" + self.read_line("xvfb", lambda fd: [
            "Xvfb", "-displayfd", str(fd), "-screen", "0", "%dx%dx24" % self.screen, "-nolisten", "tcp", "-noreset"])
        base = {
            "PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.home, "USER": os.environ.get("USER", "tester"),
            "LOGNAME": os.environ.get("LOGNAME", "tester"), "SHELL": "/bin/bash",
            "XDG_CONFIG_HOME": self.home + "/.config", "XDG_DATA_HOME": self.home + "/.local/share",
            "XDG_CACHE_HOME": self.home + "/.cache", "XDG_RUNTIME_DIR": self.home + "/run",
            "XDG_SESSION_TYPE": "x11", "DISPLAY": self.display, "LANG": self.lang, "NO_AT_BRIDGE": "1",
        }
        base.update(desktop or {})
        address = self.read_line("dbus", lambda fd: ["dbus-daemon", "--session", "--nofork",
                                                     "--print-address=%d" % fd], env=base)
        self.env = dict(base, DBUS_SESSION_BUS_ADDRESS=address)

    def app_env(self, reset_in, **extra):
        """The app's environment: the session's, X11, the stand-in Codex tool (its log in the
        session's logs, its quota reset `reset_in` seconds from now), this run's sanitizer options,
        and `extra`."""
        env = dict(self.env, BRINDLE_CODEX_PATH=os.path.join(HERE, "stand-in-codex"),
                   STAND_IN_LOG=os.path.join(self.logs, "stand-in.log"),
                   STAND_IN_RESET_AT=str(int(time.time()) + reset_in), QT_QPA_PLATFORM="xcb", **extra)
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        return env

    def start(self, panel_colour, dark_mode):
        self.write_panel_config(panel_colour, dark_mode)
        self.start_display_and_bus({"XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_DESKTOP": "xfce",
                                    "DESKTOP_SESSION": "xfce"})

        from Xlib import display as xdisplay
        self.x = wait_for(lambda: self.try_open_display(xdisplay), 10)
        import dbus
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])

        self.spawn("xfwm4", ["xfwm4", "--compositor=on", "--vblank=off", "--sm-client-disable"])
        wait_for(lambda: self.root_property("_NET_SUPPORTING_WM_CHECK"), 20)
        self.spawn("xfce4-panel", ["xfce4-panel", "--sm-client-disable"])
        if not wait_for(lambda: self.has_owner("org.kde.StatusNotifierWatcher"), 30):
            raise RuntimeError("the panel's Status Tray did not start")
        self.spawn("xfce4-notifyd", [NOTIFYD])
        if not wait_for(lambda: self.has_owner("org.freedesktop.Notifications"), 20):
            raise RuntimeError("xfce4-notifyd did not start")
        self.notify_log = os.path.join(self.logs, "notify-calls.log")
        monitor = self.spawn("dbus-monitor", ["dbus-monitor", "--address", self.env["DBUS_SESSION_BUS_ADDRESS"],
                                              "type='method_call',interface='org.freedesktop.Notifications',"
                                              "member='Notify'"])
        # The monitor is listening once it has said so in its log.
        wait_for(lambda: os.path.getsize(os.path.join(self.logs, "dbus-monitor.log")) > 0, 10)
        del monitor

    def try_open_display(self, xdisplay):
        try:
            return xdisplay.Display(self.display)
        except Exception:
            return None

    def write_panel_config(self, colour, dark_mode):
        rgba = "".join('<value type="double" value="%.4f"/>' % (c / 255.0) for c in colour) + \
            '<value type="double" value="1"/>'
        config = f"""<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="{'true' if dark_mode else 'false'}"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="{PANEL}"/>
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">{rgba}</property>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/><value type="int" value="2"/><value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
    <property name="plugin-3" type="string" value="separator">
      <property name="style" type="uint" value="0"/>
    </property>
  </property>
</channel>
"""
        path = os.path.join(self.home, ".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml")
        with open(path, "w") as f:
            f.write(config)

    def xfconf(self, prop, *value):
        subprocess.run(["xfconf-query", "-c", "xfce4-panel", "-p", prop] + list(value), env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)

    def set_panel(self, colour, dark_mode):
        args = []
        for c in colour:
            args += ["-t", "double", "-s", "%.4f" % (c / 255.0)]
        self.xfconf("/panels/panel-1/background-rgba", *(args + ["-t", "double", "-s", "1"]))
        self.xfconf("/panels/dark-mode", "-s", "true" if dark_mode else "false")

    def move_panel(self, bottom):
        self.xfconf("/panels/panel-1/position", "-s", "p=10;x=0;y=0" if bottom else "p=6;x=0;y=0")

    # -- D-Bus
    def has_owner(self, name):
        try:
            return bool(self.bus.name_has_owner(name))
        except Exception:
            return False

    def tray_item(self):
        import dbus
        try:
            watcher = self.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
            items = watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                                dbus_interface=dbus.PROPERTIES_IFACE)
        except Exception:
            return None
        if not items:
            return None
        item = str(items[0])
        service, _, path = item.partition("/")
        return service, "/" + path if path else "/StatusNotifierItem"

    def tray_pixmaps(self):
        import dbus
        service, path = self.tray_item()
        item = self.bus.get_object(service, path)
        pixmaps = item.Get("org.kde.StatusNotifierItem", "IconPixmap", dbus_interface=dbus.PROPERTIES_IFACE)
        return [(int(w), int(h), bytes(data)) for w, h, data in pixmaps]

    def notify_calls(self):
        """Every Notify the bus carried: (app name, app icon, summary, whether image-data was sent)."""
        try:
            text = open(os.path.join(self.logs, "dbus-monitor.log"), encoding="utf-8", errors="replace").read()
        except OSError:
            return []
        calls = []
        for call in text.split("method call ")[1:]:
            head, _, body = call.partition("\n")
            if "member=Notify" not in head:
                continue
            strings = re.findall(r'^   string "(.*?)"$', body, re.M)
            strings += ["", "", ""]
            calls.append((strings[0], strings[1], strings[2], 'string "image-data"' in body))
        return calls

    # -- the accessibility bus, as a screen reader sees the app
    def accessible_bus(self):
        import dbus
        if getattr(self, "a11y", None) is None:
            try:
                launcher = self.bus.get_object("org.a11y.Bus", "/org/a11y/bus")
                address = str(launcher.GetAddress(dbus_interface="org.a11y.Bus"))
                self.a11y = dbus.bus.BusConnection(address)
            except Exception:
                return None
        return self.a11y

    def accessible_nodes(self):
        """Every showing accessible object of the app's windows: (name, description, (x, y, w, h))."""
        import dbus
        bus = self.accessible_bus()
        if bus is None:
            return []
        root = "/org/a11y/atspi/accessible/root"
        found = []

        def read(service, path, depth):
            try:
                obj = bus.get_object(service, path, introspect=False)
                props = dbus.Interface(obj, dbus.PROPERTIES_IFACE)
                state = obj.GetState(dbus_interface="org.a11y.atspi.Accessible", timeout=ATSPI_TIMEOUT)
                if path != root and not (len(state) and state[0] & SHOWING):
                    return
                name = str(props.Get("org.a11y.atspi.Accessible", "Name", timeout=ATSPI_TIMEOUT))
                description = str(props.Get("org.a11y.atspi.Accessible", "Description", timeout=ATSPI_TIMEOUT))
                children = obj.GetChildren(dbus_interface="org.a11y.atspi.Accessible", timeout=ATSPI_TIMEOUT)
            except Exception:
                return
            if path != root:
                try:
                    extents = tuple(int(v) for v in obj.GetExtents(dbus.UInt32(0), timeout=ATSPI_TIMEOUT,
                                                                  dbus_interface="org.a11y.atspi.Component"))
                except Exception:
                    extents = None
                found.append((name, description, extents))
            if depth < 12:
                for child_service, child_path in children:
                    read(str(child_service), str(child_path), depth + 1)

        # The registry lists the applications that joined the bus; only Qt's is the app's.
        try:
            registry = bus.get_object("org.a11y.atspi.Registry", root, introspect=False)
            apps = registry.GetChildren(dbus_interface="org.a11y.atspi.Accessible", timeout=ATSPI_TIMEOUT)
        except Exception:
            return []
        for service, path in apps:
            try:
                app = bus.get_object(str(service), str(path), introspect=False)
                toolkit = str(app.Get("org.a11y.atspi.Application", "ToolkitName",
                                      dbus_interface=dbus.PROPERTIES_IFACE, timeout=ATSPI_TIMEOUT))
            except Exception:
                continue
            if toolkit.lower().startswith("qt"):
                read(str(service), str(path), 0)
        return found

    # -- X11
    def root_property(self, name):
        root = self.x.screen().root
        atom = self.x.intern_atom(name)
        prop = root.get_full_property(atom, 0)
        return prop.value if prop else None

    def window_property(self, window, name, kind=0):
        try:
            prop = window.get_full_property(self.x.intern_atom(name), kind)
        except Exception:
            return None
        return prop.value if prop else None

    def geometry(self, window):
        """(x, y, w, h) on the root, or None."""
        try:
            g = window.get_geometry()
            t = window.translate_coords(self.x.screen().root, 0, 0)
            return (-t.x, -t.y, g.width, g.height)
        except Exception:
            return None

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == 2
        except Exception:
            return False

    def wm_class(self, window):
        try:
            return window.get_wm_class() or ()
        except Exception:
            return ()

    def app_popups(self):
        """The app's viewable override-redirect windows (the drop-down, menus, tool tips)."""
        result = []
        for child in self.x.screen().root.query_tree().children:
            try:
                attributes = child.get_attributes()
            except Exception:
                continue
            if attributes.map_state == 2 and attributes.override_redirect and \
                    any("brindle" in c.lower() for c in self.wm_class(child)):
                result.append(child)
        return result

    def client_windows(self):
        """The managed windows of the app: (window, title)."""
        ids = self.root_property("_NET_CLIENT_LIST") or []
        result = []
        for wid in ids:
            window = self.x.create_resource_object("window", wid)
            if any("brindle" in c.lower() for c in self.wm_class(window)):
                title = self.window_property(window, "_NET_WM_NAME") or b""
                result.append((window, title.decode("utf-8", "replace") if isinstance(title, bytes) else str(title)))
        return result

    def tray_slot(self):
        """The Status Tray plugin's window: the one item's slot on the panel."""
        found = []

        def walk(window):
            try:
                children = window.query_tree().children
            except Exception:
                return
            for child in children:
                if "wrapper-2.0" in self.wm_class(child) and self.viewable(child):
                    g = self.geometry(child)
                    if g and g[2] >= 12 and g[3] >= 12:
                        found.append(g)
                walk(child)
        walk(self.x.screen().root)
        return found[0] if found else None

    def pixels(self, x, y, w, h):
        from Xlib import X
        image = self.x.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return [[(data[(r * w + c) * 4 + 2], data[(r * w + c) * 4 + 1], data[(r * w + c) * 4])
                 for c in range(w)] for r in range(h)]

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=20,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y)
        self.xdotool("click", button)


# ---------------------------------------------------------------- the checks
def ink_colour(pixmaps):
    """The colour of the largest pixmap's ink: its opaque pixels whose eight neighbours are opaque too
    (the one-pixel edge around the ink is left out), the most common one."""
    w, h, data = max(pixmaps, key=lambda p: p[0])
    alpha = lambda x, y: data[(y * w + x) * 4] if 0 <= x < w and 0 <= y < h else 0
    counts = {}
    for y in range(h):
        for x in range(w):
            if all(alpha(x + dx, y + dy) == 255 for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                i = (y * w + x) * 4
                rgb = (data[i + 1], data[i + 2], data[i + 3])
                counts[rgb] = counts.get(rgb, 0) + 1
    return max(counts, key=counts.get) if counts else None


def check_icon(s, panel, name):
    """The ink of the tray item contrasts with the panel behind it, and the panel shows it."""
    slot = wait_for(s.tray_slot, 10)
    if not check(slot is not None, f"{name}: the tray item has a slot on the panel"):
        return
    x, y, w, h = slot
    # The panel repaints in its new colour a moment after it is told.
    corner = lambda: s.pixels(x, y, 1, 1)[0][0]
    behind = wait_for(lambda: corner() if contrast(corner(), panel) < 1.1 else None, 10) or corner()
    check(contrast(behind, panel) < 1.1, f"{name}: the panel behind the item is {panel} (saw {behind})")
    # The host redraws the item once the app has recoloured it.
    def ink_read():
        ink = ink_colour(s.tray_pixmaps())
        return ink if ink and contrast(ink, panel) >= 4.5 else None
    ink = wait_for(ink_read, 10)
    seen = ink_colour(s.tray_pixmaps())
    check(ink is not None, f"{name}: the digits' ink {seen} contrasts at least 4.5:1 with the panel "
          f"({contrast(seen, panel):.1f}:1)" if seen else f"{name}: the item has ink")
    if ink:
        def on_screen():
            return any(contrast(p, ink) < 1.15 for row in s.pixels(x, y, w, h) for p in row)
        check(wait_for(on_screen, 10), f"{name}: the panel shows the item in that ink")


def open_drop_down(s):
    # The item registers before the panel has made its slot.
    slot = wait_for(s.tray_slot, 10)
    if slot is None:
        return None, None
    cx, cy = slot[0] + slot[2] // 2, slot[1] + slot[3] // 2
    s.xdotool("mousemove", cx, cy)
    for _ in range(3):
        s.xdotool("click", 1)
        panel = wait_for(lambda: [p for p in s.app_popups() if s.geometry(p)[2] == 320], 5)
        if panel:
            return panel[0], slot
    return None, slot


def close_drop_down(s, window):
    s.click(SCREEN[0] // 2, SCREEN[1] // 2 + 200)
    return wait_for(lambda: not s.viewable(window), 5)


def check_drop_down(s, where):
    window, slot = open_drop_down(s)
    if not check(window is not None, f"drop-down ({where}): a left click on the item opens it"):
        return
    # Settled: the window has the size it asked the window system for, its content's.
    def settled():
        hints = window.get_wm_normal_hints()
        g = s.geometry(window)
        return g if hints and g and hints.min_height > 0 and g[3] == hints.min_height else None
    g = wait_for(settled, 5) or s.geometry(window)
    hints = window.get_wm_normal_hints()
    x, y, w, h = g
    check(hints is not None and h == hints.min_height == hints.max_height,
          f"drop-down ({where}): its height {h} is its content's ({hints.min_height if hints else '?'})")
    check(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1],
          f"drop-down ({where}): {w}x{h}+{x}+{y} lies on the screen")
    if where == "top":
        check(y >= slot[1] + slot[3], f"drop-down (top): it hangs below the panel (top {y})")
    else:
        check(y + h <= slot[1], f"drop-down (bottom): it rises above the panel (bottom {y + h})")
    check(h >= 200, f"drop-down ({where}): tall enough for the quota rows and the toolbar ({h} px)")
    # What it shows: a bar (a long run of one colour across the middle) and the toolbar's buttons.
    # The compositor puts the window's first picture on the screen a moment after it maps.
    def shows():
        rows = s.pixels(x, y, w, h)
        background = rows[h // 2][4]
        bar = False
        for row in rows[40:h - 40]:
            run = best = 0
            for a, b in zip(row[12:-12], row[13:-12]):
                run = run + 1 if a == b and contrast(a, background) > 1.3 else 0
                best = max(best, run)
            bar = bar or best >= 150
        toolbar = len([p for row in rows[h - 30:h - 8] for p in row[10:120] if contrast(p, background) > 2]) > 40
        return bar, toolbar
    bar, toolbar = wait_for(lambda: all(shows()) and (True, True), 10) or shows()
    check(bar, f"drop-down ({where}): a quota bar shows")
    check(toolbar, f"drop-down ({where}): the toolbar's buttons show at its bottom")
    return window


def check_island(s):
    """The collapsed band and the open card show the same window of the quota: the band's number,
    and the kind of window it names, are one of the card's rings."""
    band = re.compile(r"^Codex (\S+) (\d+)%$")
    ring = re.compile(r"^.+ \d+%$")

    def ear(nodes=None):
        return next((n for n in nodes or s.accessible_nodes() if band.match(n[1]) and n[2]), None)

    def rings(nodes=None):
        """The card's rings say "Codex " and then each window they show: "5h left 70%，Week left 45%"."""
        return next((n[0][6:].split("，") for n in nodes or s.accessible_nodes()
                     if n[0].startswith("Codex ") and all(ring.match(p) for p in n[0][6:].split("，"))), None)

    def either():
        nodes = s.accessible_nodes()
        return ear(nodes) or rings(nodes)

    if not check(bool(wait_for(either, 40, 0.3)), "the island is on screen and read out"):
        return
    # It may open expanded at launch: Escape folds it into its band first.
    if not ear():
        s.xdotool("key", "Escape")
    shown = wait_for(ear, 15, 0.3)
    if not check(shown is not None, "the collapsed band shows a window of Codex's quota"):
        return
    kind, percent = band.match(shown[1]).groups()
    x, y, w, h = shown[2]
    s.click(x + w // 2, y + h // 2)
    card = wait_for(rings, 15, 0.3)
    if not check(card is not None, "a click on the band opens the card with its quota rings"):
        return
    expected = f"{WINDOW_LABELS.get(kind, kind)} {percent}%"
    check(expected in card, f'the band ("{shown[1]}") and the card ({"，".join(card)}) show the same window')


def check_second_start(s, app, env):
    """Started again, as autostart and a click in the menu would: the second start hands its request
    to the running app and ends; the desktop keeps one tray item, and the drop-down opens."""
    import dbus
    for popup in s.app_popups():
        close_drop_down(s, popup)
    # Right after a click closed the drop-down, with the pointer still where it clicked: the app
    # must not take the request for that click coming back.
    window, _ = open_drop_down(s)
    if window is not None:
        close_drop_down(s, window)
    try:
        second = subprocess.run([app], env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=60)
    except subprocess.TimeoutExpired:
        check(False, "a second start ends by itself")
        return
    said = second.stdout.strip().splitlines()
    check(second.returncode == 0 and len(said) == 1 and "already running" in said[0],
          f"a second start ends with status 0 and one line ({second.returncode}, {said}, "
          f"{second.stderr.strip()[-300:]!r})")

    def items():
        watcher = s.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
        return list(watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                                dbus_interface=dbus.PROPERTIES_IFACE))
    check(len(items()) == 1, f"the desktop keeps one tray item ({len(items())})")
    panel = wait_for(lambda: [p for p in s.app_popups() if (s.geometry(p) or (0, 0, 0))[2] == 320], 15)
    check(bool(panel), "the running app opens its drop-down for the second start")
    if panel:
        close_drop_down(s, panel[0])


# ---------------------------------------------------------------- a small screen, much to show
SMALL_SCREEN = (1280, 720)


def seed_busy_home(home, tasks_dir, now):
    """Eight dispatched tasks, ten running desktop threads and the locks of three command-line
    sessions; returns the lock files."""
    os.makedirs(tasks_dir, exist_ok=True)
    for i in range(8):
        stamp = time.strftime("%Y%m%d-%H%M%S", time.localtime(now - 60 * (i + 1)))
        with open(os.path.join(tasks_dir, stamp + "-events.jsonl"), "w") as f:
            f.write('{"type":"thread.started"}\n')
        with open(os.path.join(tasks_dir, stamp + "-run.log"), "w") as f:
            f.write("user\nTask number %d\n" % i)
    day = time.strftime("%Y/%m/%d", time.localtime(now))
    folder = os.path.join(home, ".codex/sessions", day)
    os.makedirs(folder, exist_ok=True)
    started = time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(now - 120))
    for i in range(10):
        thread = "0199aaaa-0000-7000-8000-%012d" % i
        name = "rollout-%s-%s.jsonl" % (time.strftime("%Y-%m-%dT%H-%M-%S", time.localtime(now - 120)), thread)
        meta = {"timestamp": started, "type": "session_meta",
                "payload": {"id": thread, "timestamp": started, "cwd": "/home/me/project-%d" % i,
                            "originator": "codex_work_desktop", "cli_version": "0.50.0"}}
        turn = {"timestamp": started, "type": "event_msg",
                "payload": {"type": "task_started", "turn_id": "turn-%d" % i, "started_at": now - 120}}
        with open(os.path.join(folder, name), "w") as f:
            f.write(json.dumps(meta) + "\n" + json.dumps(turn) + "\n")
    locks = os.path.join(home, ".codex/thread-writer-locks")
    os.makedirs(locks, exist_ok=True)
    paths = []
    for i in range(3):
        path = os.path.join(locks, "0199bbbb-0000-7000-8000-%012d.lock" % i)
        open(path, "w").close()
        paths.append(path)
    return paths


def hold_locks(s, locks):
    """Three command-line Codex processes, each in a terminal of its own holding one session's lock."""
    import fcntl
    import termios
    bin_dir = os.path.join(s.root, "cli-bin")
    os.makedirs(bin_dir, exist_ok=True)
    codex = os.path.join(bin_dir, "codex")
    with open(codex, "w") as f:
        f.write('#!/bin/bash\nexec 3<"$1"\nsleep 600 3<&-\n')
    os.chmod(codex, 0o755)
    for i, lock in enumerate(locks):
        master, slave = os.openpty()
        s.groups.append(subprocess.Popen(
            [codex, lock], stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0), env=s.env))
        os.close(slave)
        s.terminals = getattr(s, "terminals", []) + [master]


def check_small_busy_screen(app, lang):
    """On 1280 x 720 with tasks, desktop threads and command-line processes, the drop-down under a
    top panel and over a bottom one lies wholly in the free area beside the panel, as tall as that
    area, with its toolbar at its foot; Ctrl+, in it opens the settings."""
    root = tempfile.mkdtemp(prefix="brindle-small-")
    s = Session(app, lang, root)
    s.screen = SMALL_SCREEN
    try:
        s.start(DARK, True)
        s.finish_guide()
        tasks_dir = os.path.join(s.home, "tasks")
        locks = seed_busy_home(s.home, tasks_dir, time.time())
        hold_locks(s, locks)
        brindle = s.spawn("brindle-small", [app], env=s.app_env(3600, BRINDLE_TASKS_DIR=tasks_dir))
        check(wait_for(s.tray_item, 30) is not None, "small screen: the app registers its tray item")
        for where in ("top", "bottom"):
            if where == "bottom":
                s.move_panel(True)
                wait_for(lambda: (s.tray_slot() or (0, 0))[1] > SMALL_SCREEN[1] // 2, 15)
            # The first reading and the first look at the tasks come in the first seconds.
            def busy():
                window, slot = open_drop_down(s)
                if window is None:
                    return None
                g = wait_for(lambda: (lambda g: g if g and g[3] >= SMALL_SCREEN[1] - PANEL else None)(
                    s.geometry(window)), 3)
                if g:
                    return window, slot, g
                close_drop_down(s, window)
                return None
            found = wait_for(busy, 40, 1)
            if not check(found is not None, f"small screen ({where}): the drop-down opens with much to show"):
                continue
            window, slot, (x, y, w, h) = found
            free_top, free_bottom = (PANEL, SMALL_SCREEN[1]) if where == "top" else (0, SMALL_SCREEN[1] - PANEL)
            check(x >= 0 and x + w <= SMALL_SCREEN[0] and y >= free_top and y + h <= free_bottom,
                  f"small screen ({where}): {w}x{h}+{x}+{y} lies on the screen beside the panel")
            check(h == free_bottom - free_top, f"small screen ({where}): it takes the free height ({h} px) and "
                  "scrolls the rest")
            def toolbar_ink():
                rows = s.pixels(x, y, w, h)
                background = rows[h - 2][w // 2]
                return [p for row in rows[h - 30:h - 8] for p in row[10:120] if contrast(p, background) > 2]
            shown = check(bool(wait_for(lambda: len(toolbar_ink()) > 40, 5)),
                          f"small screen ({where}): the toolbar's buttons show at its foot")
            if not shown:
                picture = os.path.join(root, f"drop-down-{where}.png")
                subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", picture], env=s.env,
                               timeout=20, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The keyboard reaches the open drop-down: Ctrl+, opens the settings window.
            before = {t for _, t in s.client_windows()}
            s.xdotool("key", "ctrl+comma")
            opened = wait_for(lambda: [t for _, t in s.client_windows() if t not in before], 10)
            check(bool(opened), f"small screen ({where}): Ctrl+, in the drop-down opens the settings")
            if opened:
                s.xdotool("key", "ctrl+w")  # the settings window has the keyboard now
                wait_for(lambda: not [t for _, t in s.client_windows() if t not in before], 10)
            if s.viewable(window):
                close_drop_down(s, window)
        check(brindle.poll() is None, "small screen: the app is still running")
    except Exception as error:
        check(False, f"the small desktop ran ({error!r}); logs in {root}")
    finally:
        s.stop()
        for fd in getattr(s, "terminals", []):
            os.close(fd)
    if not failures:
        shutil.rmtree(root, ignore_errors=True)


def main():
    app = os.path.abspath(sys.argv[1])
    lang = sys.argv[2] if len(sys.argv) > 2 else "en_US.UTF-8"
    missing = [p for p in NEEDED if not shutil.which(p)] + ([] if os.path.exists(NOTIFYD) else ["xfce4-notifyd"]) + \
        ([] if os.path.exists(ACCESSIBILITY_BUS) else ["at-spi2-core"])
    try:
        import dbus  # noqa: F401
        from Xlib import display  # noqa: F401
    except ImportError:
        missing.append("python3-dbus/python3-xlib")
    if missing:
        print("desktop test skipped: missing " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
        return 77

    started = time.monotonic()
    root = tempfile.mkdtemp(prefix="brindle-desktop-")
    s = Session(app, lang, root)
    try:
        s.start(DARK, True)
        env = s.app_env(20)
        log = env["STAND_IN_LOG"]
        brindle = s.spawn("brindle", [app], env=env)
        check(wait_for(s.tray_item, 30) is not None, "the app registers its tray item")
        wait_for(lambda: os.path.exists(log + ".count"), 20)

        # A first start: the guide opens, with the app's icon.
        guide = wait_for(lambda: s.client_windows(), 20)
        check(bool(guide), "the first-run guide opens")
        for window, title in guide:
            check(bool(s.window_property(window, "_NET_WM_ICON")), f'window "{title}" has an icon')

        check_icon(s, DARK, "dark panel")
        panel = check_drop_down(s, "top")

        # The toolbar's briefcase opens the settings window.
        if panel:
            x, y, w, h = s.geometry(panel)
            before = {t for _, t in s.client_windows()}
            s.click(x + 12 + 24 + 8 + 12, y + h - 25)  # the second button of the 50-high toolbar
            settings = wait_for(lambda: [(wnd, t) for wnd, t in s.client_windows() if t not in before], 10)
            check(bool(settings), "the quick-tools button opens the settings window")
            for window, title in settings or []:
                check("设置" in title, f'it is the settings window ("{title}")')
                check(bool(s.window_property(window, "_NET_WM_ICON")), f'window "{title}" has an icon')
            check(not s.viewable(panel), "the drop-down closed before it opened")

        # The quota reset passed at the next reading: one notification, named and with an icon.
        calls = wait_for(lambda: s.notify_calls(), 40)
        check(len(calls) == 1, f"a quota reset posts one notification ({len(calls)} posted)")
        for app_name, icon, summary, image in calls[:1]:
            check(app_name == "Varnel", f'it names the app as shown ("{app_name}")')
            check(bool(icon) or image, f'it carries an icon ("{icon}", image data: {image})')

        # The desktop turns light: the icon follows.
        s.set_panel(LIGHT, False)
        check_icon(s, LIGHT, "light panel")

        # The panel moves to the bottom: the drop-down rises from it.
        s.move_panel(True)
        wait_for(lambda: (s.tray_slot() or (0, 0))[1] > SCREEN[1] // 2, 15)
        check_drop_down(s, "bottom")

        check(brindle.poll() is None, "the app is still running")
        # The calls above were counted while the test waited for the first: none came later.
        check(len(s.notify_calls()) == 1, f"the reset was announced once ({len(s.notify_calls())} in all)")

        check_second_start(s, app, env)
        check(brindle.poll() is None, "the first app is still running after a second start")

        # The same app, started again with the island instead of the tray item, the guide done.
        s.stop_process(brindle)
        s.finish_guide()
        brindle = s.spawn("brindle-island", [app, "--show-island"], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        check_island(s)
        check(brindle.poll() is None, "the app with the island is still running")
    except Exception as error:  # a desktop that does not come up is a failure, with its reason
        check(False, f"the desktop ran ({error!r}); logs in {root}")
    finally:
        s.stop()
    check_small_busy_screen(app, lang)
    print(f"desktop test: {time.monotonic() - started:.0f} s, {len(failures)} failed")
    return finish(root)


if __name__ == "__main__":
    sys.exit(main())
