"""The real program on a private X server: its window, its look, its keys and
signals; the desktop's font; then under window managers, which frame it:
the frame is what is centred, and where the manager estimated it right, the
window maps where it stays."""
import os
import re
import signal
import subprocess
import sys

import pytest
from conftest import (TITLE, Run, cardinals, find_window, geometry, gl_drivers_mapped, needs,
                      wait_until, xdotool)

HERE = os.path.dirname(os.path.abspath(__file__))


def magick(*words):
    return subprocess.run(list(words), capture_output=True, text=True).stdout.strip()


def lit(path, colour, crop=None):
    """How many pixels of `path` (or of a crop of it) are `colour`."""
    cut = ["-crop", crop, "+repage"] if crop else []
    return int(magick("convert", path, *cut, "-fill", "black", "+opaque", colour, "-format",
                      "%[fx:int(mean*w*h*3)]", "info:") or 0)


def differing(a, b):
    done = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    return int(float(done.stderr.split()[0]))


def placed(env, window):
    return geometry(subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True,
                                   text=True).stdout)


def signal_mask(pid, field):
    with open("/proc/%d/status" % pid) as status:
        return int(re.search(field + r":\s+([0-9a-f]+)", status.read()).group(1), 16)


def close_with(env, window, run, words="key q"):
    """The program's status once `words` (xdotool's, WINDOW the window) close it."""
    return run.ended_by(lambda: (xdotool(env, "windowfocus", "--sync", window),
                                 xdotool(env, *words.replace("WINDOW", window).split())))


def start(program, env, runtime, *before):
    run = Run([*before, program], env, os.path.join(runtime, "stderr"))
    window = find_window(env, TITLE)
    assert window, "a window appeared: " + run.stderr()
    return run, window


def test_window_look_and_signals(program, base_env, runtime):
    # A terminal left in a folder since removed: drive C needs no working directory.
    gone = os.path.join(runtime, "gone")
    os.mkdir(gone)
    run, window = start(program, base_env, runtime, "sh", "-c", 'cd "$1" && rmdir "$1" && exec "$2"',
                        "sh", gone)
    left, top, width, height = placed(base_env, window)
    assert (width, height) == (292, 116)
    assert abs(left + width // 2 - 640) <= 1 and abs(top + height // 2 - 400) <= 1, "centred"
    assert gl_drivers_mapped(run.pid) == []
    shot = os.path.join(runtime, "window.png")
    drawn = lambda: subprocess.run(["import", "-window", window, shot], env=base_env).returncode == 0 \
        and lit(shot, "rgb(255,255,0)", "97x16+186+10")
    assert wait_until(drawn, 5), "the drive line carries yellow text"
    pixel = lambda x, y: magick("convert", shot, "-format",
                                "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "-crop",
                                "1x1+%d+%d" % (x, y), "info:")
    assert pixel(150, 70) == "0,0,0", "ground is black"
    assert pixel(280, 80) == "128,128,128", "value column is gray"
    # As drawn: no value reaches its label's last pixel column, where one too
    # wide for its font would be cut.
    assert magick("convert", shot, "-crop", "1x80+282+10", "+repage", "-fill", "black", "-opaque",
                  "rgb(128,128,128)", "-fill", "white", "+opaque", "black", "-format",
                  "%[fx:int(mean*w*h)]", "info:") == "0", "no value is cut at the right"
    box = lambda name: subprocess.run(["import", "-window", window, "-crop", "277x19+6+93",
                                       "+repage", os.path.join(runtime, name)], env=base_env)
    box("box1.png")

    def moved():
        box("box2.png")
        return differing(os.path.join(runtime, "box1.png"), os.path.join(runtime, "box2.png"))
    assert wait_until(moved, 10), "the banner moves"
    assert lit(os.path.join(runtime, "box2.png"), "rgb(255,255,192)") > 0, "in its light yellow"
    # Hangup, interrupt and terminate close it, as the session asks.
    assert signal_mask(run.pid, "SigCgt") & 0x4003 == 0x4003
    run.process.terminate()
    assert run.status() == 0


# Every key closes it: a modifier alone, the Menu key, which asks for a
# context menu, and a key after a right-click on the banner box.
@pytest.mark.parametrize("words", [
    "key shift", "key Menu", "mousemove --window WINDOW 140 100 click 3 sleep 0.3 key q"])
def test_every_key_ends_it_with_status_0(program, base_env, runtime, words):
    run, window = start(program, base_env, runtime)
    assert close_with(base_env, window, run, words) == 0, run.stderr()


def test_under_nohup_the_ignored_signals_stay_ignored(program, base_env, runtime):
    # "nohup tarvino &", or a background job: the window outlives its terminal.
    run, _ = start(program, base_env, runtime, "sh", "-c", "trap '' HUP INT; exec \"$0\"")
    run.process.send_signal(signal.SIGHUP)
    run.process.send_signal(signal.SIGINT)
    assert signal_mask(run.pid, "SigIgn") & 3 == 3
    assert signal_mask(run.pid, "SigCgt") & 0x4003 == 0x4000
    run.process.terminate()
    assert run.status() == 0


def test_the_first_frame_probe_sees_a_frame(program, base_env, request):
    # The start-up benchmark's probe, so that it cannot rot unseen; no time is judged.
    probe = request.config.getoption("--probe")
    assert probe, "--probe names it"
    seen = subprocess.run([probe, TITLE, "0", program], env=base_env, capture_output=True,
                          text=True, timeout=60)
    assert re.search("^first_frame_ms=", seen.stdout + seen.stderr, re.M)


def values(program, env, runtime, name):
    """The program's drawn value column as `name`.png, and how many of GTK 3's
    mappings it had."""
    run, window = start(program, env, runtime)
    crop = os.path.join(runtime, name + ".png")
    shoot = lambda: subprocess.run(["import", "-window", window, "-crop", "97x80+186+10", "+repage",
                                    crop], env=env).returncode == 0 and lit(crop, "rgb(255,255,0)")
    assert wait_until(shoot, 5), "the values are drawn"
    with open("/proc/%d/maps" % run.pid) as maps:
        gtk = maps.read().count("libgtk-3")
    run.process.terminate()
    run.status()
    return crop, gtk, run.stderr()


def test_the_desktops_font_without_gtk(program, base_env, runtime):
    needs("xsettingsd")
    gnome = dict(base_env, XDG_CURRENT_DESKTOP="GNOME")
    conf = os.path.join(runtime, "xsettings.conf")
    with open(conf, "w") as f:
        f.write('Gtk/FontName "DejaVu Serif 13"\n')
    log = open(os.path.join(runtime, "xsettings.log"), "w")
    manager = subprocess.Popen(["xsettingsd", "-c", conf], env=base_env, stderr=log)
    wait_until(lambda: "Took ownership" in open(log.name).read(), 10)
    themed, themed_gtk, _ = values(program, dict(gnome, QT_QPA_PLATFORMTHEME="gtk3"), runtime, "t")
    published, gtk, err = values(program, dict(gnome, XDG_CURRENT_DESKTOP="ubuntu:GNOME"), runtime, "p")
    tiling, _, _ = values(program, dict(base_env, XDG_CURRENT_DESKTOP="i3"), runtime, "i3")
    manager.terminate()
    manager.wait()
    plain, _, _ = values(program, base_env, runtime, "plain")
    assert gtk == 0 and themed_gtk > 0, "with its font published, GTK is not loaded"
    assert differing(themed, published) == 0, "drawn as under Qt's GTK theme"
    assert differing(plain, published) > 0, "and not as with no desktop named"
    assert err == "", "nothing is said on stderr"
    assert differing(tiling, published) == 0, "under i3 too"
    # Before gsd-xsettings publishes it (Xwayland started for this very
    # program), the font GNOME keeps in GSettings, in GIO's keyfile backend.
    settings = os.path.join(runtime, "config", "glib-2.0", "settings")
    os.makedirs(settings)
    with open(os.path.join(settings, "keyfile"), "w") as f:
        f.write("[org/gnome/desktop/interface]\nfont-name='DejaVu Serif 13'\n")
    kept, gtk, err = values(program, dict(gnome, GSETTINGS_BACKEND="keyfile",
                                          XDG_CONFIG_HOME=os.path.join(runtime, "config")),
                            runtime, "kept")
    assert (gtk, differing(themed, kept), err) == (0, 0, ""), "GNOME's setting gives it"
    _, gtk, _ = values(program, dict(gnome, XDG_DATA_DIRS=os.path.join(runtime, "none")), runtime,
                       "unpublished")
    assert gtk > 0, "with neither, Qt's GTK theme gives it"


def test_it_asks_nothing_of_the_desktop_portal(program, base_env, runtime):
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], capture_output=True, text=True).stdout.split()
    env = dict(base_env, DBUS_SESSION_BUS_ADDRESS=bus[0])
    log = open(os.path.join(runtime, "bus.log"), "w")
    monitor = subprocess.Popen(["dbus-monitor", "--session"], env=env, stdout=log, stderr=log)
    try:
        wait_until(lambda: "member=NameAcquired" in open(log.name).read(), 5)
        run, window = start(program, env, runtime)
        close_with(env, window, run)
    finally:
        monitor.terminate()
        monitor.wait()
        os.kill(int(bus[1]), signal.SIGTERM)
    heard = open(log.name).read()
    assert "member=Hello" in heard, "it connected"
    assert "destination=org.freedesktop.portal.Desktop" not in heard


class RootListener:
    """What the program asks of the window manager, as a listener on the root
    window hears it: the request for frame extents is a client message there."""

    def __init__(self, env, runtime):
        self.env, self.log = env, os.path.join(runtime, "root.log")
        self.process = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure",
                                         "-event", "property"], env=env,
                                        stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        assert self.mark("_TARVINO_LISTENING"), "a listener on the root window hears it"

    def mark(self, name):
        def heard():
            subprocess.run(["xprop", "-root", "-f", name, "8s", "-set", name, "yes"], env=self.env)
            return "(%s)" % name in open(self.log).read()
        return wait_until(heard, 10)

    def stop(self):
        """All it heard: a property set now comes after every event before it."""
        self.mark("_TARVINO_HEARD")
        self.process.terminate()
        self.process.wait()
        return open(self.log).read()


def frame_off(env, window):
    """How far the frame the manager names is off the work area's centre,
    doubled, and its top; None while unnamed."""
    xprop = lambda *words: subprocess.run(["xprop", *words], env=env, capture_output=True,
                                          text=True).stdout
    named = cardinals(xprop("-id", window, "_NET_FRAME_EXTENTS"))
    if not named:
        return None
    left, right, top, bottom = named
    ax, ay, aw, ah = cardinals(xprop("-root", "_NET_WORKAREA"))
    x, y, _, _ = placed(env, window)
    return (2 * (x - left) + 292 + left + right - 2 * ax - aw,
            2 * (y - top) + 116 + top + bottom - 2 * ay - ah, top)


def test_under_openbox_the_frame_is_centred_and_asked_for_once(program, base_env, runtime):
    log = open(os.path.join(runtime, "openbox.log"), "w")
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=base_env, stdout=log, stderr=log)
    named = lambda: "=" in subprocess.run(["xprop", "-root", "_OB_THEME"], env=base_env,
                                          capture_output=True, text=True).stdout
    wait_until(named, 10)
    listener = RootListener(base_env, runtime)
    # Started from a launcher, which named the start-up: the program ends it.
    run, window = start(program, dict(base_env, DESKTOP_STARTUP_ID="tarvino-launch-1"), runtime)
    heard = listener.stop()
    assert heard.count("(_NET_REQUEST_FRAME_EXTENTS)") == 1
    assert "(_NET_STARTUP_INFO_BEGIN)" in heard, "it ends the launcher's start-up notification"
    off = wait_until(lambda: frame_off(base_env, window), 5)
    assert off and abs(off[0]) <= 2 and abs(off[1]) <= 2, "the frame is centred: %s" % (off,)
    assert close_with(base_env, window, run) == 0
    # A manager killed outright leaves _NET_SUPPORTED behind, but no check
    # window naming itself: nothing is asked of it, and the window is centred
    # as with no manager.
    manager.kill()
    manager.wait()
    assert "_NET_REQUEST_FRAME_EXTENTS" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTED"], env=base_env, capture_output=True, text=True).stdout
    listener = RootListener(base_env, runtime)
    run, window = start(program, base_env, runtime)
    assert listener.stop().count("(_NET_REQUEST_FRAME_EXTENTS)") == 0
    left, top, _, _ = placed(base_env, window)
    assert abs(left + 146 - 640) <= 1 and abs(top + 58 - 400) <= 1, "centred"
    assert close_with(base_env, window, run) == 0


# Managers whose estimate is not the frame they draw, naming the one drawn as
# they map the window or a while after: the window is moved once, to centre
# it. One whose estimate is the frame it draws: the window maps where it stays.
@pytest.mark.parametrize("when, estimate", [
    ("before-map", "2,2,10,2"), ("after-map", "2,2,10,2"), ("before-map", "6,6,30,6")])
def test_the_frame_drawn_is_centred(program, base_env, runtime, when, estimate):
    log = os.path.join(runtime, "manager.log")
    manager = subprocess.Popen([sys.executable, os.path.join(HERE, "frame_manager.py"), estimate,
                                "6,6,30,6", when], env=base_env, stdout=open(log, "w"),
                               stderr=subprocess.STDOUT)
    try:
        wait_until(lambda: "managing" in open(log).read(), 10)
        run, window = start(program, base_env, runtime)
        off = wait_until(lambda: (lambda o: o if o and o[2] == 30 and abs(o[0]) <= 2 and
                                  abs(o[1]) <= 2 else None)(frame_off(base_env, window)), 5)
        assert off, "centred with its top of 30 px: %s" % (frame_off(base_env, window),)
        if estimate == "6,6,30,6":
            mapped = [int(v) for v in re.search(r"mapped at (\d+) (\d+)", open(log).read()).groups()]
            x, y, _, _ = placed(base_env, window)
            assert abs(mapped[0] - x) <= 2 and abs(mapped[1] - y) <= 2, "maps where it stays"
        assert close_with(base_env, window, run) == 0
    finally:
        manager.terminate()
        manager.wait()
