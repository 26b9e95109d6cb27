# Sourced by the shell that runs the program on a private display (scripts/run.sh,
# bench/, the Windows window test): starts a private Xvfb on a free display and
# stops it, by its PID, when the calling script exits; finds a window; waits
# for a process to end.
start_xvfb() {
    # Xvfb picks a free display itself and writes its number to the pipe. A
    # server that has just ended on the same number can still take the new
    # one's socket with it, so the display is checked, and tried afresh if dead.
    local fifo number attempt
    for attempt in 1 2 3; do
        fifo=$(mktemp -u)
        mkfifo "$fifo"
        # Dies with this script, even when a test runner kills the script outright.
        setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
            3>"$fifo" >/dev/null 2>&1 &
        XVFB_PID=$!
        read -r -t 10 number <"$fifo" || number=
        rm -f "$fifo"
        if [ -n "$number" ] && kill -0 "$XVFB_PID" 2>/dev/null &&
            xdpyinfo -display ":$number" >/dev/null 2>&1; then
            export DISPLAY=":$number"
            unset WAYLAND_DISPLAY # the desktop's compositor is not the one under test
            # No session bus: libdbus would otherwise start one of its own through
            # X11 autolaunch, and leave it running after the test.
            export DBUS_SESSION_BUS_ADDRESS=disabled:
            trap 'kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null' EXIT
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    done
    echo "cannot start Xvfb" >&2
    return 1
}

# Waits up to 30 s for a window titled exactly $1 and prints its id.
wait_for_window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to $2 tenths of a second (50 by default) for process $1 to end and
# returns its exit status; 124 where it had not ended by then, and was ended
# (killed outright 2 s after the request to end, so that a hang cannot hold
# the test): the status the program gives a signal must not pass for its own.
ended_status() {
    for _ in $(seq "${2:-50}"); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        kill "$1"
        for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$1" 2>/dev/null
        wait "$1"
        return 124
    fi
    wait "$1"
}
