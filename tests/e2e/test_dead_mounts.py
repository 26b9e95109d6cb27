"""Lettering the drives and describing drive C never touches another mount: a
dead network server would hang the program. The program runs under strace
with a mount table whose other volumes are all unreachable; no file system
call may name a path under them."""
import os

import pytest
from conftest import TITLE, Run, find_window, needs, xdotool


@pytest.fixture
def traced(program, request, base_env, work):
    needs("unshare", "strace", root=True, namespaces=True)
    fixture = os.path.realpath(request.config.getoption("--fixture"))
    trace = os.path.join(work, "trace")
    env = dict(base_env)
    # LeakSanitizer cannot run under ptrace.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    # In a mount namespace of its own the shell lays the fixture over its mount
    # table; exec keeps its PID, so the program's /proc/self/mountinfo is the fixture.
    run = Run(["unshare", "--mount", "sh", "-c",
               'mount --bind "$1" /proc/$$/mountinfo && exec strace -f -qq -o "$2" '
               '-e trace=%file,%stat,statfs,fstatfs "$3"', "sh", fixture, trace, program],
              env, os.path.join(work, "err"))
    window = find_window(env, TITLE)
    assert window, "no window appeared: " + run.stderr()
    xdotool(env, "windowfocus", "--sync", window)
    xdotool(env, "key", "shift")
    assert run.status() == 0, run.stderr()
    with open(fixture) as table:
        others = [f.split()[4] for f in table if f.split()[4] not in ("/", "/proc")]
    with open(trace) as log:
        return log.read(), others


def test_no_other_mount_is_touched(traced):
    trace, others = traced
    assert "mountinfo" in trace, "the trace saw the mount table read"
    assert 'statfs("/",' in trace or 'statvfs("/",' in trace, "the trace saw drive C measured"
    assert others
    touched = {m: [line for line in trace.splitlines() if '"' + m in line][:3] for m in others}
    assert not {m: lines for m, lines in touched.items() if lines}
