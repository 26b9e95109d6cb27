"""The program under the window managers and compositors people log into,
each started headless by an unprivileged user (nobody) with a session bus, a
home and a runtime directory of its own: one row a desktop. For each, the
window appears, its client area is 292x116 and floating, its frame is whole
on the screen and centred (where the desktop lets a program centre it) from
where it first shows framed, it is matched to its launcher, its lines read
over AT-SPI are the system's, and a key ends it with status 0. Needs root, to
become nobody; runs in PID and mount namespaces of its own, so that every
process a desktop starts ends with it, and with a /dev/shm of its own, as a
login session has (conftest.py's --own-session)."""
import dataclasses
import glob
import json
import os
import random
import re
import shutil
import subprocess

import pytest
from conftest import NOBODY, TITLE, Run, cardinals, expected_lines, geometry, start_xvfb, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))

@dataclasses.dataclass
class Placement:
    """Where a desktop put the window: its frame and the area it is to be
    centred in, as (x, y, width, height); the client area's size."""
    frame: tuple
    client: tuple
    area: tuple
    tiled: bool
    platform: str  # "wayland" or "x11"
    identity: str  # what a dock matches to a launcher: the app_id, or the X11 class

    def off_centre(self):  # doubled, so that it is whole
        (fx, fy, fw, fh), (ax, ay, aw, ah) = self.frame, self.area
        return 2 * fx + fw - 2 * ax - aw, 2 * fy + fh - 2 * ay - ah

    def centred(self):
        return all(abs(d) <= 4 for d in self.off_centre())

    def title_bar(self):
        return self.frame[3] - self.client[1] > 0

    def whole_on_screen(self):
        (fx, fy, fw, fh), (ax, ay, aw, ah) = self.frame, self.area
        return fx >= ax and fy >= ay and fx + fw <= ax + aw and fy + fh <= ay + ah


class Session:
    """A desktop's session as nobody has it; stopped whole by stop()."""

    def __init__(self, work):
        self.work, self.log = work, os.path.join(work, "desktop.log")
        for d in ("home", "run"):
            shutil.rmtree(os.path.join(work, d), ignore_errors=True)
            os.mkdir(os.path.join(work, d), 0o700)
            os.chown(os.path.join(work, d), 65534, 65534)
        self.displays = {}
        self.processes = []
        self.bus, bus_pid = self.run("dbus-daemon", "--session", "--fork", "--print-address=1",
                                     "--print-pid=1").stdout.split()
        self.bus_pid = int(bus_pid)

    def env(self, **more):
        env = dict(PATH="/usr/bin:/bin", HOME=self.work + "/home", XDG_RUNTIME_DIR=self.work + "/run",
                   XDG_CONFIG_HOME=self.work + "/home/.config", LANG="C.UTF-8",
                   DBUS_SESSION_BUS_ADDRESS=getattr(self, "bus", ""),
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **self.displays, **more)
        env.update({k: os.environ[k] for k in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")
                    if k in os.environ})
        return env

    def command(self, args, **more):
        return [*NOBODY, "--pdeathsig", "KILL", "env", "-i",
                *("%s=%s" % kv for kv in self.env(**more).items()), *args]

    def run(self, *args, timeout=30):
        return subprocess.run(self.command(args), capture_output=True, text=True, timeout=timeout)

    def spawn(self, args, log=None, **more):
        out = open(log or self.log, "ab")
        process = subprocess.Popen(self.command(args, **more), stdout=out, stderr=out)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            process.kill()
            process.wait()
        os.kill(self.bus_pid, 9)

    def write(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o644)
        return path

    def x11(self, *manager):
        display, server = start_xvfb()
        self.processes.append(server)
        self.displays["DISPLAY"] = display
        self.spawn(manager)
        return wait_until(lambda: "window id" in self.run("xprop", "-root",
                                                          "_NET_SUPPORTING_WM_CHECK").stdout, 10)

    def wayland_child(self, *compositor):
        """A compositor that runs a child with its displays: the child writes them."""
        child = os.path.join(self.work, "child.sh")
        with open(child, "w") as f:
            f.write('#!/bin/sh\necho "$WAYLAND_DISPLAY $DISPLAY $XAUTHORITY" >"$XDG_RUNTIME_DIR/'
                    'displays"\nexec tail --pid=$PPID -f /dev/null\n')
        os.chmod(child, 0o755)
        self.spawn([*compositor, child])
        written = os.path.join(self.work, "run", "displays")
        if not wait_until(lambda: os.path.exists(written) and os.path.getsize(written), 10):
            return False
        names = dict(zip(("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"), open(written).read().split()))
        self.displays.update(names)
        return True

    def sway(self):
        config = os.path.join(self.work, "sway.conf")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1280x800\nxwayland enable\n")
        self.spawn(["sway", "-c", config], WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                   WLR_LIBINPUT_NO_DEVICES="1")
        socket = wait_until(lambda: glob.glob(self.work + "/run/sway-ipc.*"), 10)
        if socket:
            self.displays.update(SWAYSOCK=socket[0], WAYLAND_DISPLAY="wayland-1")
        return bool(socket)

    def kwin_wayland(self):
        kwin = "/usr/bin/kwin_wayland"
        # Its file capability (CAP_SYS_RESOURCE) cannot be granted where the
        # bounding set lacks it, as in containers: a copy has none.
        if self.run(kwin, "--version").returncode:
            shutil.copy(kwin, self.work)
            kwin = os.path.join(self.work, "kwin_wayland")
        return self.wayland_child(kwin, "--virtual", "--width", "1280", "--height", "800",
                                  "--xwayland", "--socket", "tarvino-kwin")

    def kwin_script(self, action, platform=""):
        """Runs kwin/windows.js in KWin: the line it prints, once it has."""
        tag = "T%d" % random.randrange(1 << 30)
        script = os.path.join(self.work, tag + ".js")
        with open(os.path.join(HERE, "kwin", "windows.js")) as f:
            text = f.read().replace("TAG", tag).replace("ACTION", action).replace("PLATFORM", platform)
        with open(script, "w") as f:
            f.write(text)
        os.chmod(script, 0o644)
        call = ["gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", "/Scripting",
                "--method"]
        self.run(*call, "org.kde.kwin.Scripting.loadScript", script, tag)
        self.run(*call, "org.kde.kwin.Scripting.start")
        found = lambda: re.search("^js: %s (.*)$" % tag, open(self.log, errors="replace").read(), re.M)
        line = wait_until(found, 5)
        return line.group(1) if line else None


def measure_x11(session, run):
    """From the X server: the frame the manager says it drew, or else the
    outermost window that holds the client."""
    ids = session.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(run.pid), "--name",
                      r"^ Tarvino 1\.1$").stdout.split()
    if not ids:
        return None
    info = lambda w: session.run("xwininfo", "-id", w).stdout
    cx, cy, cw, ch = geometry(info(ids[0]))
    named = cardinals(session.run("xprop", "-id", ids[0], "_NET_FRAME_EXTENTS").stdout)
    if named:
        left, right, top, bottom = named
    else:
        frame = ids[0]
        while True:
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", session.run(
                "xwininfo", "-id", frame, "-tree").stdout)
            if not parent or "(the root window)" in info(parent.group(1)):
                break
            frame = parent.group(1)
        ox, oy, ow, oh = geometry(info(frame))
        left, top = cx - ox, cy - oy
        right, bottom = ow - cw - left, oh - ch - top
    area = cardinals(session.run("xprop", "-root", "_NET_WORKAREA").stdout) or (0, 0, 1280, 800)
    wm_class = re.search(r'= "[^"]*", "([^"]*)"', session.run("xprop", "-id", ids[0], "WM_CLASS").stdout)
    return Placement((cx - left, cy - top, cw + left + right, ch + top + bottom), (cw, ch), area,
                     cw + left + right >= 1280, "x11", wm_class.group(1) if wm_class else "none")


def sway_tree(session):
    def walk(node):
        yield node
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            yield from walk(child)
    return list(walk(json.loads(session.run("swaymsg", "-t", "get_tree").stdout or "{}")))


def measure_sway(session, run):
    nodes = sway_tree(session)
    output = next((n["rect"] for n in nodes if n.get("type") == "output" and n["name"] != "__i3"), None)
    for n in nodes:
        if n.get("name") == TITLE and n.get("pid") and output:
            r, w, d = n["rect"], n["window_rect"], n["deco_rect"]
            top = d["height"] if n.get("border") == "normal" else 0
            return Placement((r["x"], r["y"] - top, r["width"], r["height"] + top),
                             (w["width"], w["height"]),
                             (output["x"], output["y"], output["width"], output["height"]),
                             n["type"] != "floating_con",
                             "wayland" if n.get("shell") == "xdg_shell" else "x11",
                             n.get("app_id") or n.get("window_properties", {}).get("class") or "none")
    return None


def measure_mutter(session, run):
    """Its X11 window as any other; a native one found with the pointer through
    mutter's remote desktop, with the window geometry it gave (the frame Qt
    draws), its app_id, and its client area as it tells AT-SPI."""
    placed = measure_x11(session, run)
    log = run.stderr()
    if placed or not re.search(r"xdg_toplevel[@#][0-9]+\.configure", log):
        return placed
    at = session.run("python3", os.path.join(HERE, "remote_desktop.py"), "find",
                     run.stderr_path, "1280", "800").stdout.split()
    frames = re.findall(r"set_window_geometry\((\d+), (\d+), (\d+), (\d+)", log)
    app_id = re.findall(r'set_app_id\("([^"]*)"\)', log)
    client = session.run("python3", os.path.join(HERE, "atspi_reader.py"), "tarvino",
                         "--extents").stdout.split()
    if not (at and frames and client):
        return None
    gx, gy, gw, gh = map(int, frames[-1])
    return Placement((int(at[0]) + gx, int(at[1]) + gy, gw, gh), tuple(map(int, client)),
                     (0, 0, 1280, 800), False, "wayland", app_id[-1] if app_id else "none")


def measure_kwin(session, run):
    platform = "x11" if session.run("xdotool", "search", "--name", r"^ Tarvino 1\.1$").stdout else "wayland"
    line = session.kwin_script("measure", platform)
    if not line or line == "-":
        return None
    v = line.split()
    return Placement(tuple(map(int, v[0:4])), tuple(map(int, v[4:6])), tuple(map(int, v[6:10])),
                     v[10] == "tiled", v[11], v[12])


def key_xdotool(session, run):
    if session.run("xdotool", "search", "--all", "--pid", str(run.pid), "--name", r"^ Tarvino 1\.1$",
                   "windowactivate", "--sync", "key", "q").returncode:
        session.run("xdotool", "key", "q")


def key_wtype(session, run):
    # Typed once the window has the keyboard: sway 1.7 can crash when virtual
    # keyboards come and go while it moves the focus. A keyboard held from the
    # first try on gives the seat one, so that the client has bound its own
    # before a key comes: else a key pressed as the seat gains its first
    # keyboard reaches it only as held at enter, and its press is never seen.
    wait_until(lambda: any(n.get("focused") and n.get("name") == TITLE for n in sway_tree(session)), 10)
    if not getattr(session, "held", None):
        session.held = session.spawn(["wtype", "-s", "60000"])
        wait_until(lambda: '"type": "keyboard"' in session.run("swaymsg", "-t", "get_inputs").stdout, 10)
    session.run("wtype", "q")


def key_mutter(session, run):
    if measure_x11(session, run):
        return key_xdotool(session, run)
    session.run("python3", os.path.join(HERE, "remote_desktop.py"), "key", "16")


def key_kwin(session, run):  # KWin offers no virtual keyboard: it closes the window
    session.kwin_script("close")


@dataclasses.dataclass
class Desktop:
    name: str
    start: object  # Session -> whether it started
    measure: object = measure_x11
    key: object = key_xdotool
    not_centrable: str = ""
    wayland_log: bool = False  # the client's protocol log, to find a native window


DESKTOPS = [
    Desktop("xfwm4", lambda s: s.x11("xfwm4", "--replace")),
    Desktop("kwin_x11", lambda s: s.x11("kwin_x11", "--replace")),
    Desktop("mutter (X11)", lambda s: s.x11("mutter", "--x11", "--replace")),
    Desktop("i3", lambda s: s.x11("i3", "-c", s.write("i3.conf", "font pango:DejaVu Sans 8\n")),
            not_centrable="i3 puts its frame where the client area was asked for, and names no frame"),
    Desktop("sway", Session.sway, measure_sway, key_wtype,
            "sway centres the window without its title bar, and places Wayland and X windows alike"),
    # Where Qt draws the title bar (6.8), a native client: mutter 48 centres it.
    Desktop("mutter (Wayland)", lambda s: s.wayland_child("mutter", "--wayland", "--headless",
                                                          "--virtual-monitor", "1280x800", "--"),
            measure_mutter, key_mutter, wayland_log=True),
    Desktop("kwin_wayland", Session.kwin_wayland, measure_kwin, key_kwin),
]


@pytest.fixture
def session(work):
    if os.getuid() != 0:
        pytest.skip("needs root, to run each desktop as nobody")
    if not os.environ.get("TARVINO_OWN_SESSION"):
        pytest.skip("needs PID and mount namespaces of its own (--own-session), which this system refuses")
    s = Session(work)
    yield s
    s.stop()


@pytest.mark.parametrize("desktop", DESKTOPS, ids=[d.name for d in DESKTOPS])
def test_the_window_under_each_desktop(program, session, desktop):
    launcher = os.path.join(os.path.dirname(program), "..", "data", "com.example.tarvino.desktop")
    assert "StartupWMClass=com.example.tarvino\n" in open(launcher).read(), "the launcher names its id"
    if not shutil.which(desktop.name.split()[0]):
        pytest.skip(desktop.name + " is not installed")
    assert desktop.start(session), desktop.name + " starts: " + open(session.log).read()[-500:]
    # Left to choose its platform, as the desktop's own launcher leaves it.
    trace = {"WAYLAND_DEBUG": "client"} if desktop.wayland_log else {}
    run = Run(session.command([program], **trace), None, os.path.join(session.work, "stderr"))
    session.processes.append(run.process)
    placed = wait_until(lambda: desktop.measure(session, run), 30)
    assert placed, "a window titled ' Tarvino 1.1': " + run.stderr()[-500:]
    # The manager frames, places and may move what it has just mapped, and the
    # program may move it once framed: measured until centred, or until it
    # stays where it is. Where it first shows framed, in two measurements in
    # a row (not a state the manager passes through as it frames), is kept.
    first = last = None
    for _ in range(40):
        placed = desktop.measure(session, run) or placed
        if not first and last and placed.title_bar() and placed.frame == last.frame:
            first = placed.frame
        if first and ((placed.centred() and placed.title_bar()) or
                      (desktop.not_centrable and placed == last)):
            break
        last = placed
        wait_until(lambda: False, 0.1)
    line = "%s: %s client %s, frame %s in %s, off centre by %s/2 px, first framed at %s" % (
        desktop.name, placed.platform, placed.client, placed.frame, placed.area, placed.off_centre(),
        first)
    print("\n" + line)
    assert placed.client == (292, 116) and not placed.tiled, line
    assert placed.identity == "com.example.tarvino", "matched to its launcher: " + line
    assert placed.title_bar() and placed.whole_on_screen(), line
    if not desktop.not_centrable:
        assert placed.centred(), "centred: " + line
        assert first and all(abs(a - b) <= 2 for a, b in zip(first, placed.frame)), "moved: " + line
    tool = lambda *c: subprocess.run(c, capture_output=True, text=True).stdout
    read = session.run("python3", os.path.join(HERE, "atspi_reader.py"), "tarvino", *expected_lines(tool),
                       timeout=60)
    assert read.returncode == 0, read.stdout
    # One that outlives ten keys lost the key, or hung.
    assert run.ended_by(lambda: desktop.key(session, run), 10, 2) == 0, "a key ends it: " + line
