"""The end-to-end suite's fixtures: a private Xvfb, a headless weston, the
program started and ended by its PID. Every wait polls a deadline in steps of
at most 0.1 s. A module whose tests all skipped ends with status 77, which
ctest reports as a skip."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pytest

TITLE = " Tarvino 1.1"
REPORT = "Tarvino 1.1"


def pytest_addoption(parser):
    parser.addoption("--program", help="the program under test")
    parser.addoption("--fixture", help="a file the module reads")
    parser.addoption("--probe", help="the start-up benchmark's first-frame probe")
    parser.addoption("--same-as", help="a program whose lines the program must read alike")
    parser.addoption("--own-session", action="store_true",
                     help="run in PID and mount namespaces of its own, as root")


def pytest_configure(config):
    """With --own-session, as root, pytest starts again in PID and mount
    namespaces of its own, whose processes all end with it, and with a
    /dev/shm of its own; before any test runs, while nothing is captured."""
    if (not config.getoption("own_session") or os.environ.get("TARVINO_OWN_SESSION")
            or os.getuid() != 0 or not shutil.which("unshare")
            or subprocess.run(["unshare", "--mount", "--pid", "--fork", "true"]).returncode):
        return
    os.execvpe("unshare", ["unshare", "--mount", "--propagation", "private", "--pid", "--fork",
                           "--mount-proc", "sh", "-c", 'mount -t tmpfs -o mode=1777 shm /dev/shm && '
                           'exec "$@"', "sh", sys.executable, "-m", "pytest", *sys.argv[1:]],
               dict(os.environ, TARVINO_OWN_SESSION="1"))


def wait_until(predicate, seconds=30.0, step=0.1):
    """predicate's first true value within the deadline, else None."""
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(step)


class Run:
    """A program started in the background, its stderr in a file."""

    def __init__(self, args, env, stderr_path):
        self.stderr_path = stderr_path
        with open(stderr_path, "wb") as err:
            self.process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=err)
        self.pid = self.process.pid

    def stderr(self):
        with open(self.stderr_path, errors="replace") as err:
            return err.read()

    def running(self):
        return self.process.poll() is None

    def ended_by(self, send, tries=5, seconds=5.0):
        """Its status once `send()` (a key, say) ends it. A key that comes
        before the window has the keyboard goes elsewhere: sent again, up to
        `tries` times, until the program ends."""
        for _ in range(tries):
            send()
            if wait_until(lambda: not self.running(), 1.0):
                break
        return self.status(seconds)

    def status(self, seconds=5.0):
        """Its exit status; 124 where it had not ended within the deadline and
        was ended (killed outright 2 s after the request): the status a signal
        gives must not pass for its own."""
        if wait_until(lambda: not self.running(), seconds) is None:
            self.process.terminate()
            if wait_until(lambda: not self.running(), 2.0) is None:
                self.process.kill()
            self.process.wait()
            return 124
        return self.process.returncode


@pytest.fixture
def program(request):
    path = request.config.getoption("--program")
    assert path, "--program names the program under test"
    return os.path.realpath(path)


@pytest.fixture
def work():
    path = tempfile.mkdtemp()
    os.chmod(path, 0o755)
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.fixture
def runtime(work):
    path = os.path.join(work, "runtime")
    os.mkdir(path, 0o700)
    return path


def start_xvfb():
    """A private Xvfb on a display it picks itself: its name, as ":N", and the server."""
    for _ in range(3):
        read, write = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        # A server that has just ended on the same number can take the new
        # one's socket with it: the display is checked.
        if number and subprocess.run(["xdpyinfo", "-display", ":" + number], capture_output=True
                                     ).returncode == 0:
            return ":" + number, server
        server.kill()
        server.wait()
    pytest.fail("cannot start Xvfb")


@pytest.fixture
def xvfb():
    display, server = start_xvfb()
    yield display
    server.terminate()
    server.wait()


@pytest.fixture
def base_env(xvfb, runtime):
    """The environment of a run on the private X server, with no session bus:
    libdbus would otherwise start one through X11 autolaunch."""
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(DISPLAY=xvfb, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:")
    return env


@pytest.fixture
def weston(runtime):
    """weston's headless compositor on a socket of its own: the socket's name."""
    needs("weston")
    socket = "tarvino-test"
    log = open(os.path.join(runtime, "weston.log"), "wb")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    server = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + socket,
                               "--idle-time=0"], env=env, stdout=log, stderr=log)
    if not wait_until(lambda: os.path.exists(os.path.join(runtime, socket)) or server.poll() is not None,
                      10) or server.poll() is not None:
        pytest.fail("weston did not start: " + open(log.name).read())
    yield socket
    server.terminate()
    server.wait()
    log.close()


def find_window(env, title, seconds=30.0):
    """The id of the visible window titled exactly `title`, within the deadline."""
    def search():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               env=env, capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return wait_until(search, seconds)


def geometry(xwininfo):
    """(x, y, width, height) as xwininfo prints a window's."""
    value = lambda label: int(re.search(label + r":\s+(-?\d+)", xwininfo).group(1))
    return tuple(value(label) for label in ("Absolute upper-left X", "Absolute upper-left Y",
                                            "Width", "Height"))


def cardinals(xprop, count=4):
    """The first `count` numbers of a property as xprop prints it; None where unset."""
    return tuple(int(v) for v in xprop.split("=")[1].split(",")[:count]) if "=" in xprop else None


NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def expected_lines(tool, serial=True):
    """What the lines must read, as the system's own tools give it; `tool`
    runs a command there and gives its output."""
    size, fstype = tool("df", "-B1", "--output=size", "/").split()[-1], \
        tool("findmnt", "-no", "FSTYPE", "/").split()[-1]
    major = os.uname().release.split(".")[0]
    lines = ["Total size in bytes=TS. " + size,
             r"Operating system platform, version and build~OS\. 4/%s(\.[0-9]+)?/[0-9]+" % major]
    if fstype != "fuseblk":  # ntfs-3g's volume reads as "ntfs"
        lines.append("File system=FS. " + fstype)
    if serial and fstype in ("ext2", "ext3", "ext4"):  # the kernel's statfs id is the fold of the UUID
        fsid = int(tool("stat", "-f", "-c", "%i", "/"), 16)
        lines.append("Volume serial number=SN. %d" % ((fsid >> 32) & 0xFFFFFFFF))
    return lines


def xdotool(env, *words):
    return subprocess.run(["xdotool", *words], env=env, capture_output=True).returncode == 0


def needs(*tools, root=False, namespaces=False):
    """Skips, saying why, where the check cannot run here."""
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        pytest.skip("needs " + " ".join(missing))
    if root and os.getuid() != 0:
        pytest.skip("needs root")
    if namespaces and subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode:
        pytest.skip("needs mount namespaces")


_outcomes = {"passed": 0, "failed": 0, "skipped": 0}


def pytest_runtest_logreport(report):
    if report.when == "call" or report.outcome != "passed":
        _outcomes[report.outcome] = _outcomes.get(report.outcome, 0) + 1


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == 0 and _outcomes["skipped"] and not _outcomes["passed"] and not _outcomes["failed"]:
        session.exitstatus = 77


def gl_drivers_mapped(pid):
    """The OpenGL, EGL, DRI and Vulkan drivers process `pid` has mapped. The
    vendor-neutral dispatch libraries (libEGL.so.1, libGLX.so.0) are not drivers."""
    with open("/proc/%d/maps" % pid) as maps:
        names = {line.split()[-1].rsplit("/", 1)[-1] for line in maps if len(line.split()) > 5}
    return sorted(n for n in names if re.search(r"_dri\.so|^libEGL_mesa|^libGLX_mesa|swrast|^libvulkan_", n))
