"""The program read over the AT-SPI bus by a screen-reader client
(atspi_reader.py, a process of its own: libatspi holds one bus connection a
process), on a private session bus: on this machine; as a user without
privileges on real file systems mounted through a node that is not the
kernel's name for the device, each the root of a private mount namespace, or
on a container's root; or, with --same-as, against another program's lines."""
import os
import subprocess
import sys
import uuid

import pytest
from conftest import needs

HERE = os.path.dirname(os.path.abspath(__file__))


def read_over_atspi(program, env, *expectations):
    """The reader's verdict on `program`, started on a session bus of its own."""
    needs("dbus-run-session")
    script = '"$1" 2>/dev/null & pid=$!; shift; "$@"; status=$?; kill $pid; wait $pid; exit $status'
    return subprocess.run(["dbus-run-session", "--", "bash", "-c", script, "bash", program,
                           sys.executable, os.path.join(HERE, "atspi_reader.py"), os.path.basename(program),
                           *expectations], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                          capture_output=True, text=True, timeout=120)


# With no desktop named, and under GNOME with Qt's GTK theme, whose GTK has an
# accessibility bridge of its own: one application of the program's name.
@pytest.mark.parametrize("desktop", [{}, {"XDG_CURRENT_DESKTOP": "GNOME", "QT_QPA_PLATFORMTHEME": "gtk3"}])
def test_the_lines_read_over_the_accessibility_bus(program, base_env, desktop):
    read = read_over_atspi(program, dict(base_env, **desktop))
    assert read.returncode == 0, read.stdout


def test_the_lines_are_the_other_programs(program, base_env, request, work):
    other = request.config.getoption("--same-as")
    assert other, "--same-as names the native program the emulated one must agree with"
    lines = os.path.join(work, "lines")
    read = read_over_atspi(os.path.realpath(other), base_env, "--print", lines)
    assert read.returncode == 0, read.stdout
    with open(lines) as f:
        expected = f.read().splitlines()
    read = read_over_atspi(program, base_env, *expected)
    assert read.returncode == 0, read.stdout


SERIAL = "SN. 275856803"  # bytes 0-3 and 8-11 of every UUID made here, folded


def new_uuid():
    # Bytes 12-15 new for each volume: mkfs.btrfs refuses a UUID a device still has.
    return "3f1c2a9e-7d4b-4e0a-9c21-5b8e" + uuid.uuid4().hex[:8]


def xfs(image):
    subprocess.run(["truncate", "-s", "320M", image], check=True)
    subprocess.run(["mkfs.xfs", "-q", "-m", "uuid=" + new_uuid(), image], check=True)


def btrfs(image):
    subprocess.run(["truncate", "-s", "128M", image], check=True)
    subprocess.run(["mkfs.btrfs", "-q", "-U", new_uuid(), image], check=True, capture_output=True)


def ntfs(image):
    subprocess.run(["truncate", "-s", "16M", image], check=True)
    subprocess.run(["mkntfs", "-q", "-F", "-Q", image], check=True, capture_output=True)
    subprocess.run(["ntfslabel", "-q", "--new-serial=0123456789ABCDEF", image], check=True,
                   capture_output=True)


FIXED, SIZE = "Drive type and letter=Fixed C:", "Total size in bytes=TS. @SIZE@"
VOLUMES = [  # how the volume is made, its mount type, the root's shape, what is read
    ("XFS, whose f_fsid is the device number", xfs, "xfs", "mount",
     ["Volume serial number=" + SERIAL, "File system=FS. xfs", FIXED]),
    ("XFS, the root a plain directory on it: the volume, by its device", xfs, "xfs", "plain",
     ["Volume serial number=" + SERIAL, "File system=FS. xfs", FIXED, SIZE]),
    ("no udev record: from the device itself, where the user may read it", xfs, "xfs",
     "plain-blkid", ["Volume serial number=" + SERIAL, "File system=FS. xfs", FIXED, SIZE]),
    ("neither udev nor the device: its statfs id and magic number", xfs, "xfs", "plain-no-udev",
     ["Volume serial number=SN. @FSID@", "File system=FS. xfs", FIXED, SIZE]),
    ("btrfs, whose mount-table number is anonymous", btrfs, "btrfs", "mount",
     ["Volume serial number=" + SERIAL, "File system=FS. btrfs"]),
    ("NTFS through ntfs-3g, a fuseblk mount", ntfs, "ntfs-3g", "mount",
     ["Volume serial number=SN. %d" % 0x89ABCDEF, "File system=FS. ntfs"]),
    ("a read-only overlay root: the volume of its lowest layer", xfs, "xfs", "overlay",
     ["Volume serial number=" + SERIAL, "File system=FS. overlay", FIXED, SIZE]),
    ("an image root: the volume of its data-only layer", xfs, "xfs", "overlay-data",
     ["Volume serial number=" + SERIAL, "File system=FS. overlay", FIXED, SIZE]),
    ("an image root whose data lies on btrfs: that volume's serial", btrfs, "btrfs", "overlay-data",
     ["Volume serial number=" + SERIAL, "File system=FS. overlay", FIXED, SIZE]),
    ("a live root: a squashfs image, its writes to a tmpfs", btrfs, "btrfs", "live",
     ["Drive type and letter=RAM Disk C:", "File system=FS. overlay", SIZE,
      "Volume serial number=SN. @FSID@"]),
    ("a bubblewrap sandbox: its tmpfs root around /usr from the volume", xfs, "xfs", "sandbox",
     ["Volume serial number=" + SERIAL, "File system=FS. xfs", FIXED, SIZE]),
]


@pytest.fixture
def root_cases(base_env):
    needs("unshare", "losetup", "mknod", "chroot", "setpriv", "udevadm", "mkfs.xfs", "mkfs.btrfs",
          "mkntfs", "ntfslabel", "ntfs-3g", "fuse-overlayfs", "dbus-run-session", "mksquashfs",
          "mkfs.erofs", "bwrap", "strace", root=True,
          namespaces=True)
    if not os.access("/lib/systemd/systemd-udevd", os.X_OK):
        pytest.skip("needs systemd-udevd")
    return base_env


def verdict(done):
    if done.returncode == 77:
        pytest.skip(done.stdout.strip().splitlines()[-1] if done.stdout.strip() else "cannot be set up")
    assert done.returncode == 0, done.stdout + done.stderr


@pytest.mark.parametrize("what, make, kind, shape, expected", VOLUMES, ids=[v[0] for v in VOLUMES])
def test_drive_c_is_the_volume_under_another_name(program, root_cases, work, what, make, kind,
                                                  shape, expected):
    image = os.path.join(work, "volume.img")
    make(image)
    verdict(subprocess.run([os.path.join(HERE, "volume_root.sh"), "device", work, image, kind, shape,
                            program, *expected], env=root_cases, capture_output=True, text=True,
                           timeout=180))


@pytest.mark.parametrize("who", ["root", "user"])
def test_a_podman_root_through_fuse_overlayfs(program, root_cases, work, who):
    verdict(subprocess.run([os.path.join(HERE, "volume_root.sh"), "fuse-overlayfs", work, who,
                            program, FIXED, "File system=FS. fuse-overlayfs",
                            "Volume serial number=SN. @FSID@", SIZE], env=root_cases,
                           capture_output=True, text=True, timeout=180))
