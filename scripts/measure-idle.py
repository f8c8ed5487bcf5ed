#!/usr/bin/python3
"""Measures what builds of the app cost while nothing happens, side by side on one machine.

  measure-idle.py WORK SECONDS LABEL=PATH/TO/BrindleApp[@SCENARIO,...] [LABEL=...]

Every app runs three times, all at once: "fallback" (no Codex tool, so the quota comes from the session
logs of a generated 1 GB ~/.codex of 2,000 files), "answering" (the stand-in Codex tool answers) and
"guide" (the tool answers; a first start, so the first-run guide stays open). The guide has been
finished in the first two. All share one Xvfb
and one private session bus with a stand-in tray host and notification server. After a warm-up, each
app's CPU time, context switches (wake-ups) and RSS are read from /proc at the start and end of the
window, every change in its settings folder is counted by inotify, and then `strace -f -c` counts its
system calls for 60 s. A build may run only some scenarios (one without the guide: "@fallback,answering").
Needs Xvfb, dbus-daemon, strace, python3-dbus and python3-gi."""
import ctypes, json, os, random, select, shutil, signal, struct, subprocess, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))
STAND_IN = os.path.join(HERE, "..", "Tests", "Desktop", "stand-in-codex")
# The tests' bus configuration: it starts none of the desktop's services, which would otherwise
# come up with the caller's home and display.
BUS_CONFIG = os.path.join(HERE, "..", "Tests", "Support", "private-session-bus.conf")
FILES, DAYS, BYTES = 2000, 200, 1 << 30
WARM_UP = int(os.environ.get("WARM_UP", "120"))
STRACE_SECONDS = int(os.environ.get("STRACE_SECONDS", "60"))


def iso(t):
    return time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(t))


def make_codex_home(root):
    """2,000 session files of about 0.5 MB each, ten a day, with quota records; made once."""
    sessions = os.path.join(root, "sessions")
    if os.path.exists(os.path.join(root, "done")):
        return sessions
    shutil.rmtree(root, ignore_errors=True)
    rng = random.Random(44)
    now = time.time()
    resets = int(now) + 4 * 3600
    filler = "x" * 1500
    for n in range(FILES):
        start = now - (FILES - n) / (FILES / DAYS) * 86400
        day = time.gmtime(start)
        folder = os.path.join(sessions, time.strftime("%Y/%m/%d", day))
        os.makedirs(folder, exist_ok=True)
        sid = "019a%04x-0000-7000-8000-%012x" % (n, n)
        path = os.path.join(folder, "rollout-%s-%s.jsonl" % (time.strftime("%Y-%m-%dT%H-%M-%S", day), sid))
        size = int(BYTES / FILES * rng.uniform(0.2, 1.8))
        lines = [json.dumps({"timestamp": iso(start), "type": "session_meta", "payload": {
            "id": sid, "originator": "codex_work_desktop", "source": "vscode", "cwd": "/home/me/p%d" % (n % 37),
            "instructions": "i" * 6000}}),
            json.dumps({"timestamp": iso(start), "type": "event_msg",
                        "payload": {"type": "task_started", "turn_id": "t1"}})]
        t, written = start, 0
        while written < size:
            t += 2
            line = json.dumps({"timestamp": iso(t), "type": "response_item",
                               "payload": {"type": "message", "text": filler}})
            lines.append(line)
            written += len(line) + 1
            if len(lines) % 50 == 0:
                lines.append(json.dumps({"timestamp": iso(t), "type": "event_msg", "payload": {
                    "type": "token_count", "info": None, "rate_limits": {"limit_id": "codex", "primary": {
                        "used_percent": 30, "window_minutes": 300, "resets_at": resets}}}}))
        lines.append(json.dumps({"timestamp": iso(t + 1), "type": "event_msg",
                                 "payload": {"type": "task_complete", "turn_id": "t1"}}))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        os.utime(path, (t + 2, t + 2))
    open(os.path.join(root, "done"), "w").close()
    return sessions


def read_pipe_line(r):
    text = b""
    while not text.endswith(b"\n"):
        chunk = os.read(r, 256)
        if not chunk:
            raise RuntimeError("no answer on the start-up pipe")
        text += chunk
    os.close(r)
    return text.decode().strip()


class Inotify:
    """Counts every event in a folder, by name and kind, without waking the measured app."""
    MASK = 0x2 | 0x8 | 0x80 | 0x100 | 0x200  # modify, close-write, moved-to, create, delete

    def __init__(self):
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK)
        self.add = lambda path: libc.inotify_add_watch(self.fd, path.encode(), self.MASK)
        self.watches, self.events = {}, {}

    def watch(self, label, path):
        self.watches[self.add(path)] = label
        self.events[label] = []

    def drain(self):
        while select.select([self.fd], [], [], 0)[0]:
            data = os.read(self.fd, 65536)
            at = 0
            while at < len(data):
                wd, mask, _, size = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + size].rstrip(b"\0").decode()
                self.events[self.watches[wd]].append((mask, name))
                at += 16 + size


def proc_sample(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime + stime
    switches = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    with open("/proc/%d/status" % pid) as f:
        status = dict(line.split(":", 1) for line in f)
    names = []
    for task in sorted(os.listdir("/proc/%d/task" % pid), key=int):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                names.append(f.read().strip())
        except FileNotFoundError:
            pass
    with open("/proc/%d/smaps_rollup" % pid) as f:
        rollup = {line.split(":")[0]: int(line.split()[1]) for line in f if line.endswith("kB\n")}
    return {"ticks": ticks, "switches": switches, "rss_kib": int(status["VmRSS"].split()[0]),
            "threads": int(status["Threads"]), "fds": len(os.listdir("/proc/%d/fd" % pid)),
            "names": names, "rollup": rollup, "at": time.monotonic()}


def main():
    work, seconds, apps = os.path.abspath(sys.argv[1]), int(sys.argv[2]), [a.split("=", 1) for a in sys.argv[3:]]
    os.makedirs(work, exist_ok=True)
    codex = make_codex_home(os.path.join(work, "codex-home"))
    children = []

    def spawn(args, env, **kw):
        p = subprocess.Popen(args, env=env, start_new_session=True, stdout=kw.pop("stdout", subprocess.DEVNULL),
                             stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
        children.append(p)
        return p

    try:
        r, w = os.pipe()
        spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], None,
              pass_fds=(w,))
        os.close(w)
        display = ":" + read_pipe_line(r)
        r, w = os.pipe()
        spawn(["dbus-daemon", "--config-file=" + BUS_CONFIG, "--nofork", "--print-address=%d" % w], None,
              pass_fds=(w,))
        os.close(w)
        bus = read_pipe_line(r)
        base = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": bus,
                "LANG": "en_US.UTF-8", "NO_AT_BRIDGE": "1", "QT_QPA_PLATFORM": "xcb", "XDG_SESSION_TYPE": "x11",
                "XDG_CURRENT_DESKTOP": "XFCE"}
        host = spawn(["/usr/bin/python3", os.path.join(HERE, "idle-cost-bus.py")], base, stdout=subprocess.PIPE)
        host.stdout.readline()

        notify = Inotify()
        runs = []
        for label, binary in apps:
            binary, _, only = binary.partition("@")
            scenarios = os.environ.get("SCENARIOS", "fallback answering guide").split()
            for scenario in [s for s in scenarios if not only or s in only.split(",")]:
                name = "%s-%s" % (label, scenario)
                home = os.path.join(work, name)
                shutil.rmtree(home, ignore_errors=True)
                settings = os.path.join(home, ".config", "brindle")
                os.makedirs(settings)
                os.makedirs(os.path.join(home, "run"), mode=0o700)
                env = dict(base, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"))
                if scenario != "guide":
                    with open(os.path.join(settings, "local.tessmark.brindle.json"), "w") as f:
                        json.dump({"varnelOnboardingCompleted": {"bool": True}}, f)
                if scenario == "fallback":
                    os.makedirs(os.path.join(home, ".codex"))
                    # Hard links: every app has its own tree of the same files, read from one page cache.
                    subprocess.run(["cp", "-al", codex, os.path.join(home, ".codex", "sessions")], check=True)
                    env["BRINDLE_CODEX_PATH"] = os.path.join(home, "no-codex")
                else:
                    env.update(BRINDLE_CODEX_PATH=os.path.abspath(STAND_IN), STAND_IN_LOG=os.path.join(home, "codex"),
                               STAND_IN_RESET_AT=str(int(time.time()) + 86400))
                notify.watch(name, settings)
                app = spawn([os.path.abspath(binary)], env, stderr=open(os.path.join(work, name + ".log"), "wb"))
                runs.append((name, app))

        time.sleep(WARM_UP)
        # The first scans read the whole tree; the window starts once every app has settled.
        hz = os.sysconf("SC_CLK_TCK")
        settled_by = time.monotonic() + 600
        before = {name: proc_sample(app.pid) for name, app in runs}
        while time.monotonic() < settled_by:
            time.sleep(15)
            after = {name: proc_sample(app.pid) for name, app in runs}
            busy = [n for n in runs if (after[n[0]]["ticks"] - before[n[0]]["ticks"]) / hz / 15 > 0.03]
            before = after
            if not busy:
                break
            print("still busy:", ", ".join(n for n, _ in busy), flush=True)
        notify.drain()
        for name in notify.events:
            notify.events[name] = []
        first = {name: proc_sample(app.pid) for name, app in runs}
        time.sleep(seconds)
        last = {name: proc_sample(app.pid) for name, app in runs}
        notify.drain()

        tracers = {}
        for name, app in runs:
            out = os.path.join(work, name + ".strace")
            tracers[name] = (subprocess.Popen(["strace", "-f", "-c", "-o", out, "-p", str(app.pid)],
                                              stderr=subprocess.DEVNULL), out)
        time.sleep(STRACE_SECONDS)
        for tracer, _ in tracers.values():
            tracer.send_signal(signal.SIGINT)
        for tracer, _ in tracers.values():
            tracer.wait()

        print("%-22s %8s %8s %9s %8s %7s %4s %14s" %
              ("run", "CPU %", "wake/s", "RSS MiB", "threads", "fds", "dead", "settings events"))
        for name, app in runs:
            a, b = first[name], last[name]
            span = b["at"] - a["at"]
            events = notify.events[name]
            writes = sum(1 for mask, file in events if mask & (0x80 | 0x100) and file.startswith("local.tessmark"))
            print("%-22s %8.3f %8.2f %9.1f %8d %7d %4s %6d (%d all)" % (
                name, 100.0 * (b["ticks"] - a["ticks"]) / hz / span, (b["switches"] - a["switches"]) / span,
                b["rss_kib"] / 1024, b["threads"], b["fds"], "yes" if app.poll() is not None else "no",
                writes, len(events)))
        for name, _ in runs:
            r = last[name]["rollup"]
            print("%-22s anon %.1f MiB, file %.1f MiB, shared %.1f MiB; threads: %s" % (
                name, r.get("Anonymous", 0) / 1024, (r.get("Rss", 0) - r.get("Anonymous", 0)) / 1024,
                (r.get("Shared_Clean", 0) + r.get("Shared_Dirty", 0)) / 1024, " ".join(last[name]["names"])))
        for name, (_, out) in tracers.items():
            with open(out) as f:
                total = [line for line in f if line.strip().endswith("total")]
            print("%-22s system calls in %d s: %s" % (name, STRACE_SECONDS, total[0].split()[3] if total else "?"))
        print("strace tables, app logs and homes are in", work)
    finally:
        for p in reversed(children):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in reversed(children):
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)


if __name__ == "__main__":
    main()
