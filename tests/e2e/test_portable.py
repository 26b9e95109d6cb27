"""The portable download as users of other systems get it: extracted into
fresh minimal Debian 12 and 13 roots that hold only what every mainstream
desktop installs (no Qt, ICU, xcb-util or xkbcommon), it runs there as nobody,
on the test's X server and on a headless weston, and the screen reader outside
reads the values the root's own tools give; every library that each object
of it needs is found, in it or in such a root, for arm64 too.
--fixture names the directory of the release's downloads."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

import pytest
from conftest import NOBODY, TITLE, Run, expected_lines, find_window, needs, wait_until, xdotool

HERE = os.path.dirname(os.path.abspath(__file__))
MACHINES = {"amd64": "x86_64", "arm64": "aarch64"}


def system_packages(suite):
    """What the download leaves to the system, by package, as the release's list names them."""
    with open(os.path.join(HERE, "..", "..", "scripts", "system-libraries")) as listed:
        return [line.split()[0].split("/")[-1 if suite == "trixie" else 0] for line in listed
                if line.strip() and not line.startswith("#")]


def mirror():
    """The Debian archive this machine's apt uses."""
    for name in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")) + ["/etc/apt/sources.list"]:
        found = re.search(r"^URIs:\s*(\S+)|^deb\s+(?:\[[^]]*\]\s+)?(\S+)",
                          open(name).read() if os.path.exists(name) else "", re.M)
        if found:
            return found.group(1) or found.group(2)
    return "http://deb.debian.org/debian"


def folder(request, arch):
    release = request.config.getoption("--fixture")
    found = glob.glob(os.path.join(release or "", "tarvino-*-linux-%s.tar.gz" % MACHINES[arch]))
    if not found:
        pytest.skip("no portable download for %s in %s: it is made on Debian 12" % (arch, release))
    return found[0]


@pytest.fixture(scope="module", params=["bookworm", "trixie", "bookworm-arm64"])
def root(request):
    """A minimal root of the release, with the system's part of the list alone,
    and the download extracted in /opt."""
    needs("debootstrap", "chroot", "setpriv", root=True)
    native = subprocess.run(["dpkg", "--print-architecture"], text=True, capture_output=True).stdout.strip()
    suite, _, arch = request.param.partition("-")
    arch = arch or native
    if arch == native and request.param.endswith("-arm64"):
        pytest.skip("on arm64 the native roots are arm64's")
    tarball = folder(request, arch)
    path = tempfile.mkdtemp(prefix="tarvino-" + request.param + ".")
    os.chmod(path, 0o755)  # a root's "/", which nobody reaches too
    packages = system_packages(suite)
    # Another architecture's root is only unpacked: its libraries are what is asked.
    foreign = ["--foreign"] if arch != native else []
    made = subprocess.run(["debootstrap", "--variant=minbase", "--arch=" + arch, *foreign,
                           "--include=" + ",".join(packages), suite, path, mirror()],
                          capture_output=True, text=True, timeout=1200)
    assert made.returncode == 0, made.stdout[-2000:] + made.stderr[-2000:]
    # Its first stage unpacks the essential packages alone; the rest, as the second would.
    for deb in glob.glob(os.path.join(path, "var", "cache", "apt", "archives", "*.deb")) if foreign else []:
        subprocess.run(["sh", "-c", 'dpkg-deb --fsys-tarfile "$1" | tar -x --keep-directory-symlink -C "$2"',
                        "sh", deb, path], check=True)
    with tarfile.open(tarball) as archive:
        archive.extractall(os.path.join(path, "opt"))
    yield path, bool(foreign), glob.glob(os.path.join(path, "opt", "tarvino-*"))[0], suite
    subprocess.run(["rm", "-rf", "--one-file-system", path])


def objects(top):
    return [os.path.join(top, "bin", "tarvino")] + sorted(glob.glob(os.path.join(top, "lib", "*"))) + \
        sorted(glob.glob(os.path.join(top, "plugins", "*", "*.so")))


def test_each_object_finds_every_library_it_needs(root):
    """In the folder, or from a package the system gives."""
    path, foreign, top, suite = root
    allowed = set(system_packages(suite))
    # And it carries the licences it owes, naming where Qt's source is had.
    assert {"LGPL-3", "GPL-3"} <= set(os.listdir(os.path.join(top, "share", "doc", "common-licenses")))
    with open(os.path.join(top, "THIRD-PARTY-NOTICES.txt")) as notices:
        assert re.search(r"^qt6-base +[^ ]+ +libqt6core6:", notices.read(), re.M)
    for object_path in objects(top):
        if not foreign:
            listed = subprocess.run(["chroot", path, "ldd", object_path[len(path):]],
                                    capture_output=True, text=True)
        else:  # the root is only unpacked: qemu's loader, its paths taken under the root
            needs("qemu-aarch64")
            loader = os.path.join(path, "lib", "ld-linux-aarch64.so.1")
            listed = subprocess.run(["qemu-aarch64", "-L", path, loader, "--list", object_path],
                                    capture_output=True, text=True)
        assert listed.returncode == 0 and "not found" not in listed.stdout, \
            os.path.basename(object_path) + ":\n" + listed.stdout + listed.stderr
        found = dict(re.findall(r"^\s*(\S+) => (/\S+)", listed.stdout, re.M))
        needed = re.findall(r"\(NEEDED\).*\[(.*)\]", subprocess.run(
            ["readelf", "-d", object_path], capture_output=True, text=True).stdout)
        for soname in needed:
            if soname.startswith("ld-linux"):
                continue
            resolved = os.path.normpath(found[soname])
            if os.path.dirname(resolved) in (os.path.join(top, "lib"), os.path.join(top[len(path):], "lib")):
                continue
            assert os.path.exists(path + resolved), resolved
            if not foreign:  # an unpacked root has no package database to ask
                owner = subprocess.run(["chroot", path, "sh", "-c", 'dpkg -S "$1" || dpkg -S "${1#/usr}"',
                                        "sh", os.path.realpath(path + resolved)[len(path):]],
                                       capture_output=True, text=True).stdout.split(":")[0]
                assert owner in allowed, "%s needs %s, of %s" % (object_path, resolved, owner)


def in_root(path, runtime, *command):
    """`command` run in the root, made a mount of its own as a system's root is,
    with the host's kernel files, devices, X socket and the user's runtime
    directory: in a mount namespace of its own."""
    setup = ('mount --bind "$1" "$1"; for d in proc sys dev tmp; do mount --rbind /$d "$1/$d"; done; '
             'mkdir -p "$1$2"; mount --bind "$2" "$1$2"; shift 2; exec "$@"')
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", setup, "sh", path, runtime,
            shutil.which("chroot"), path, *command]


@pytest.mark.parametrize("display", ["X11", "weston"])
def test_it_runs_in_the_root_as_a_user_and_reads_as_its_tools_say(root, display, xvfb, work):
    path, foreign, top, suite = root
    needs("unshare", "dbus-daemon", "weston" if display == "weston" else "xdotool")
    if foreign:
        needs("qemu-aarch64")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    os.chown(runtime, 65534, 65534)
    env = {"HOME": "/tmp", "PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime,
           "DBUS_SESSION_BUS_ADDRESS": "unix:path=%s/bus" % runtime, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    servers = [subprocess.Popen([*NOBODY, "dbus-daemon", "--session", "--nofork",
                                 "--address=" + env["DBUS_SESSION_BUS_ADDRESS"]],
                                env=env, stderr=subprocess.DEVNULL)]
    if display == "weston":
        servers.append(subprocess.Popen([*NOBODY, "weston", "--backend=headless-backend.so",
                                         "--socket=wayland-tarvino", "--idle-time=0"],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        env["WAYLAND_DISPLAY"] = "wayland-tarvino"
    else:
        env["DISPLAY"] = xvfb
    try:
        assert wait_until(lambda: all(os.path.exists(os.path.join(runtime, s)) for s in
                                      ["bus"] + (["wayland-tarvino"] if display == "weston" else [])), 10)
        variables = ["%s=%s" % kv for kv in env.items()]
        if not foreign:
            start = in_root(path, runtime, *NOBODY, "env", "-i", *variables,
                            os.path.join(top[len(path):], "tarvino"))
        else:  # under emulation, the root's libraries through qemu's prefix: in this system's mounts
            start = [*NOBODY, "env", "-i", *variables, shutil.which("qemu-aarch64"), "-L", path,
                     os.path.join(top, "bin", "tarvino")]
        run = Run(start, env, os.path.join(work, "stderr"))
        # The lines the root's own tools give for its drive C and its system.
        tool = lambda *c: subprocess.run(in_root(path, runtime, *c) if not foreign else c,
                                         capture_output=True, text=True).stdout
        lines = expected_lines(tool, serial=False)
        read = subprocess.run([*NOBODY, sys.executable, os.path.join(HERE, "atspi_reader.py"), "tarvino",
                               "Drive type and letter~(Fixed|Removable) C:", *lines],
                              env=env, capture_output=True, text=True, timeout=120)
        assert read.returncode == 0, read.stdout + run.stderr()
        if display == "X11":
            window = find_window(env, TITLE)
            assert window, "the window is on the X server"
            xdotool(env, "windowfocus", "--sync", window, "key", "q")
        else:
            run.process.terminate()  # no keyboard reaches a headless compositor
        assert run.status() == 0, run.stderr()
    finally:
        for server in servers:
            server.terminate()
            server.wait()


@pytest.mark.parametrize("name", ["My Apps", "Apps & Games", "100% Tools", "a|b", 'say "hi"', "$HOME",
                                  "`id`", "back\\slash", "Programme für Ärzte"])
def test_the_launcher_is_the_users_alone_starts_it_and_goes_again(request, work, xvfb, name):
    """From a folder of any name, started by GLib's own launcher."""
    needs("desktop-file-validate", "gio", "xdotool")
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
    with tarfile.open(folder(request, arch)) as archive:
        archive.extractall(os.path.join(work, name))
    top = glob.glob(os.path.join(work, name, "tarvino-*"))[0]
    home = os.path.join(work, "home")
    os.mkdir(home)
    env = {"HOME": home, "PATH": "/usr/bin:/bin", "DISPLAY": xvfb}
    shipped = sorted(os.path.relpath(f, os.path.join(top, "share")) for f in
                     glob.glob(os.path.join(top, "share", "applications", "*.desktop")) +
                     glob.glob(os.path.join(top, "share", "icons", "**", "*.png"), recursive=True))
    installed = lambda: sorted(os.path.relpath(os.path.join(d, f), os.path.join(home, ".local", "share"))
                               for d, _, files in os.walk(home) for f in files)
    subprocess.run([os.path.join(top, "install-launcher")], env=env, check=True)
    assert installed() == shipped and len(shipped) > 4
    launcher = os.path.join(home, ".local", "share", shipped[0])
    valid = subprocess.run(["desktop-file-validate", launcher], capture_output=True, text=True)
    assert valid.returncode == 0, valid.stdout
    subprocess.run(["gio", "launch", launcher], env=env, check=True, timeout=30)
    window = find_window(env, TITLE)
    assert window, "the launcher started a window"
    exe = "/proc/%s/exe" % subprocess.run(["xdotool", "getwindowpid", window], env=env, capture_output=True,
                                          text=True).stdout.strip()  # gone once it ends, even unreaped
    assert os.path.realpath(exe) == os.path.realpath(os.path.join(top, "bin", "tarvino"))

    def key_ends_it():
        xdotool(env, "windowfocus", "--sync", window, "key", "q")
        return not os.path.exists(exe)
    assert wait_until(key_ends_it, 10), "a key closes it"
    subprocess.run([os.path.join(top, "install-launcher"), "--remove"], env=env, check=True)
    assert installed() == []
