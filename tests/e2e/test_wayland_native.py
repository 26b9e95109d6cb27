"""The program as a native Wayland client of weston's headless backend: it
loads its values without a failure, maps its window and keeps repainting the
ticking banner until it is told to close, with no GL driver. This compositor
draws no title bars: Qt 6.8 draws the window's own, with its raster engine;
Qt 6.4 cannot without GL. With an X server beside it the program opens its
window through X instead; with a DISPLAY that refuses, on Wayland."""
import os
import re
import subprocess

import pytest
from conftest import TITLE, Run, find_window, gl_drivers_mapped, wait_until, xdotool

TOPLEVEL = re.compile(r'xdg_toplevel[@#][0-9]+\.set_title\(" Tarvino 1.1"\)')  # 1.21 wrote @, 1.22 #


def frames(log):
    return len(re.findall(r"wl_surface[@#][0-9]+\.attach\(wl_buffer", log))


def qt_version():
    version = subprocess.run(["pkg-config", "--modversion", "Qt6Gui"], capture_output=True,
                             text=True).stdout.strip()
    return tuple(int(p) for p in version.split(".")[:2])


@pytest.fixture
def wayland_env(weston, runtime):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
    env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=weston, WAYLAND_DEBUG="client")
    return env


def test_a_native_client_draws_until_told_to_close(program, wayland_env, runtime):
    run = Run([program], dict(wayland_env, QT_QPA_PLATFORM="wayland"), os.path.join(runtime, "log"))
    # The first frame, then a repaint for each tick, as late as a busy machine makes them.
    wait_until(lambda: frames(run.stderr()) >= 8 or not run.running())
    assert run.running(), "still running after %d frames" % frames(run.stderr())
    assert gl_drivers_mapped(run.pid) == []
    # No keyboard reaches a headless compositor: the session's request to end
    # closes the window as a key would.
    run.process.terminate()
    assert run.status() == 0
    log, qt = run.stderr(), qt_version()
    # Qt 6.4 can hang for good tearing its Wayland display down: there the
    # program ends without it, once its own objects are released.
    torn_down = bool(re.search(r"xdg_wm_base[@#][0-9]+\.destroy", log))
    assert torn_down == (qt > (6, 4)), "Qt's Wayland teardown only after 6.4"
    assert not re.search(r"^(Tarvino 1.1|tarvino):", log, re.M), "no failure reported"
    assert TOPLEVEL.search(log)
    assert re.search(r"xdg_surface[@#][0-9]+\.configure", log), "the compositor configured it"
    assert frames(log) >= 8
    # Its first buffer: the window alone, or with the title bar Qt draws around it.
    width, height = map(int, re.search(r"create_buffer\(new id wl_buffer[@#][0-9]+, 0, ([0-9]+), "
                                       r"([0-9]+)", log).groups())
    if qt >= (6, 8):
        assert width > 292 and height > 116, "Qt draws its title bar"
    else:
        assert (width, height) == (292, 116), "Qt 6.4 draws no title bar of its own"


# Left to choose, with an X server beside it (XWayland on a desktop): a
# compositor that draws no title bars places Wayland windows itself, so the
# window opens through X, to be centred. So it does with a WAYLAND_DISPLAY left
# behind by a session that has ended (a terminal multiplexer's).
@pytest.mark.parametrize("socket", ["weston's", "tarvino-gone"])
def test_beside_x_the_window_opens_through_x(program, wayland_env, xvfb, runtime, socket):
    env = dict(wayland_env, DISPLAY=xvfb)
    if socket != "weston's":
        env["WAYLAND_DISPLAY"] = socket
    run = Run([program], env, os.path.join(runtime, "log"))
    window = find_window(env, TITLE)
    assert window, "the window opens on the X server"
    assert gl_drivers_mapped(run.pid) == []
    assert not re.search(r"xdg_toplevel[@#][0-9]+\.set_title", run.stderr()), "no Wayland window"
    xdotool(env, "windowfocus", "--sync", window, "key", "q")
    assert run.status() == 0


def test_with_a_display_that_refuses_the_window_opens_on_wayland(program, wayland_env, runtime):
    # A crashed Xwayland's, or ssh -X's: the compositor still shows the window.
    run = Run([program], dict(wayland_env, DISPLAY=":9999"), os.path.join(runtime, "log"))
    assert wait_until(lambda: TOPLEVEL.search(run.stderr()) or not run.running()) and run.running()
    run.process.terminate()
    assert run.status() == 0
