"""The program's failure paths: each ends with status 1 and a message that
names the failure, on stderr and, where a display exists, in a report titled
"Tarvino 1.1"."""
import os
import re
import subprocess

import pytest
from conftest import REPORT, Run, find_window, needs, wait_until, xdotool


@pytest.mark.parametrize("display, names", [
    (None, "no display"),  # one clear line, no core dump
    (":9999", "cannot open the display"),
])
def test_without_a_display_it_says_so_in_one_line(program, display, names):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if display:
        env["DISPLAY"] = display
    done = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    assert done.returncode == 1
    assert len(done.stderr.splitlines()) == 1 and names in done.stderr, done.stderr


UNREADABLE = "cannot read the mount table /proc/self/mountinfo"


@pytest.fixture
def unreadable(program, work):
    """The program in a private mount namespace, where a file nobody may read
    lies over its mount table, without root's capabilities, so that root too
    is refused."""
    needs("unshare", "setpriv", root=True, namespaces=True)
    blocked = os.path.join(work, "unreadable")
    open(blocked, "w").close()
    os.chmod(blocked, 0)
    return ["unshare", "--mount", "sh", "-c",
            'mount --bind "$1" /proc/$$/mountinfo && exec setpriv --bounding-set=-all '
            '--inh-caps=-all "$2"', "sh", blocked, program]


def test_an_unreadable_mount_table_is_reported(unreadable, base_env, runtime):
    run = Run(unreadable, base_env, os.path.join(runtime, "err"))
    report = find_window(base_env, REPORT)
    assert report, "a report titled 'Tarvino 1.1'"
    assert run.ended_by(lambda: xdotool(base_env, "windowfocus", "--sync", report, "key", "Return")) == 1
    assert UNREADABLE in run.stderr()


def test_on_wayland_the_report_is_a_window_of_its_own(unreadable, weston, runtime):
    # No key reaches a headless compositor: the session's request to end closes it.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(WAYLAND_DISPLAY=weston, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client",
               XDG_RUNTIME_DIR=runtime)
    run = Run(unreadable, env, os.path.join(runtime, "err"))
    titled = re.compile(r'xdg_toplevel[@#][0-9]+\.set_title\("Tarvino 1\.1"\)')
    assert wait_until(lambda: titled.search(run.stderr())), "a report titled 'Tarvino 1.1'"
    assert 'set_title(" Tarvino' not in run.stderr(), "no main window"
    run.process.terminate()
    assert run.status() == 1
    assert re.search("^Tarvino 1.1: " + UNREADABLE, run.stderr(), re.M)
