#!/usr/bin/python3
"""The node score of the real application on the real Xfce desktop, measured against stand-in
services on 127.0.0.1 that this test starts. The application is the build's own: the services'
addresses are the ones its configure wrote, so a build whose configure lost them fails here.

usage: node_score_test.py BRINDLEAPP LANG BASE...
BASE are the seven service addresses the build was configured with. Exits 0 when every check holds,
1 when one fails, 77 when the desktop's programs are missing or the build points elsewhere.
"""

import fcntl
import json
import os
import sys
import tempfile
import urllib.parse

import desktop_test as desktop
from desktop_test import Session, check, wait_for
from node_score_services import ANSWERS, Services

START = "开始测试"
DONE = "测试完成 · 已保存本地"


def loopback_port(bases):
    """The one 127.0.0.1 port every base names, or None."""
    ports = set()
    for base in bases:
        url = urllib.parse.urlsplit(base)
        if url.scheme != "http" or url.hostname != "127.0.0.1" or not url.port:
            return None
        ports.add(url.port)
    return ports.pop() if len(ports) == 1 else None


def run_node_score(s, app, env):
    """Opens the node-score window, names a node, runs the test and checks what it measured."""
    p = s.spawn("brindle-node-score", [app, "--show-node-scores"],
                env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    start = wait_for(lambda: next((n for n in s.accessible_nodes() if n[0] == START and n[2]), None), 40)
    if not check(start is not None, "the node-score window opens with its start button"):
        return p
    x, y, w, h = start[2]
    # The name field sits left of the button, 280 wide with 16 between them.
    s.click(x - 16 - 140, y + h // 2)
    s.xdotool("type", "--delay", "20", "stand-in node")
    s.click(x + w // 2, y + h // 2)
    done = wait_for(lambda: any(n[0] == DONE for n in s.accessible_nodes()), 120, step=1)
    check(done, f'the run ends with "{DONE}"')
    return p


def hold_port(port):
    """Waits for the lock of the stand-ins' port: one run at a time may hold it. Returns the open
    lock file, locked, whose file the holder removes before letting go."""
    path = os.path.join(tempfile.gettempdir(), f"brindle-node-stand-ins-{port}.lock")
    while True:
        lock = open(path, "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        # The last holder may have removed the file while this run waited on it: then the lock is
        # on a file no one else can find, and a third run could take a new one beside it.
        try:
            named = os.stat(path)
            held = os.fstat(lock.fileno())
            if (named.st_dev, named.st_ino) == (held.st_dev, held.st_ino):
                return lock
        except FileNotFoundError:
            pass
        lock.close()


def let_go(lock):
    """Removes the lock's file while still holding it, then lets go."""
    try:
        os.unlink(lock.name)
    except FileNotFoundError:
        pass
    lock.close()


def main():
    app = os.path.abspath(sys.argv[1])
    lang = sys.argv[2]
    bases = sys.argv[3:]
    port = loopback_port(bases)
    if port is None:
        print("node-score desktop test skipped: the build measures " + " ".join(bases) +
              " (make build-test configures it with stand-in addresses)")
        return 77
    missing = [p for p in desktop.NEEDED if not desktop.shutil.which(p)]
    try:
        import dbus  # noqa: F401
        from Xlib import display  # noqa: F401
    except ImportError:
        missing.append("python3-dbus/python3-xlib")
    if missing:
        print("node-score desktop test skipped: missing " + ", ".join(missing))
        return 77

    # The stand-ins' port is the build's: one run at a time may hold it.
    lock = hold_port(port)
    try:
        return measure(app, lang, port)
    finally:
        let_go(lock)


def measure(app, lang, port):
    """Runs the node score against the stand-ins and checks what it measured and stored."""
    root = tempfile.mkdtemp(prefix="brindle-node-score-")
    services = Services(port)
    s = Session(app, lang, root)
    try:
        s.start(desktop.DARK, True)
        s.finish_guide()
        env = s.app_env(3600)
        p = run_node_score(s, app, env)

        asked = set(services.requests)
        for method, path in ANSWERS:
            check((method, path) in asked, f"the run asked the stand-in {method} {path}")
        history = os.path.join(s.home, ".local/share/Brindle/node-tests.json")
        try:
            with open(history, encoding="utf-8") as f:
                records = json.load(f)
        except (OSError, ValueError):
            records = []
        check(len(records) == 1, f"one run is stored ({len(records)})")
        text = json.dumps(records, ensure_ascii=False)
        for detail in ("3/3", "双来源一致", "MB/s"):
            check(detail in text, f'the stored run has "{detail}"')
        check("失败 / 未评分" not in text, "both downloads were measured")
        check(p.poll() is None, "the app is still running")
        try:
            with open(f"/proc/{p.pid}/maps", encoding="utf-8", errors="replace") as f:
                maps = f.read()
        except OSError:
            maps = ""
        check(maps and "libQt6WebEngine" not in maps, "the app itself maps no QtWebEngine library")
    except Exception as error:
        check(False, f"the desktop ran ({error!r}); logs in {root}")
    finally:
        s.stop()
        services.close()
    return desktop.finish(root)


if __name__ == "__main__":
    sys.exit(main())
