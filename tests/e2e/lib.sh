# Shared helpers for the end-to-end tests: a private X server with a window manager, the
# intro started as a user would, screenshots, and cleanup of everything a test started.
# Usage: source this file; call e2e_start_display WIDTHxHEIGHTxDEPTH; e2e_start_intro BINARY.

set -euo pipefail

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e.XXXXXX")
E2E_PIDS=()
# Where the logs of a failed run stay: the directory the test was started in (ctest: the build's).
E2E_LOG_BASE=${E2E_LOG_DIR:-$PWD}/e2e-logs

# A failed run's cause is in its logs: copy them out of the work directory, say where, and show
# their ends (ctest --output-on-failure prints them with the failure).
e2e_keep_logs() {
    local kept file
    kept="$E2E_LOG_BASE/$(basename "$0" .sh)-$(date +%Y%m%d-%H%M%S)-$$"
    mkdir -p "$kept"
    find "$E2E_WORK" -maxdepth 1 -type f \( -name '*.log' -o -name '*.err' -o -name '*.out' -o -name '*.png' \) -exec cp {} "$kept" \;
    echo "logs of this failed run kept in $kept" >&2
    for file in "$kept"/*; do
        [ -f "$file" ] && [ "${file%.png}" = "$file" ] || continue
        echo "--- $(basename "$file") (last lines)" >&2
        tail -n 30 "$file" >&2
    done
}

# Usage: e2e_cleanup [STATUS] (the test's exit status; by default the last command's)
e2e_cleanup() {
    local status=${1:-$?} pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true; done
    [ "$status" = 0 ] || e2e_keep_logs
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# Fails the test; the reason is kept with the logs too.
e2e_fail() {
    echo "FAIL: $*" | tee -a "$E2E_WORK/failure.log" >&2
    exit 1
}

# Tries a command (or function) every 0.2 s until it succeeds or SECONDS have passed. A loaded
# machine starts X and the intro slowly: deadlines are generous and counted in time, not tries.
e2e_wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# As e2e_wait_until, with the deadline the tests' own steps need.
e2e_wait_for() {
    e2e_wait_until 60 "$@"
}

# True once a window manager has announced itself as EWMH asks: the root window's
# _NET_SUPPORTING_WM_CHECK names a window whose own property names that window again.
e2e_wm_announced() {
    local check
    check=$(timeout 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$check" ] && timeout 10 xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id # $check\$"
}

# Starts openbox unless it is running (a loaded machine can refuse it its first connection);
# true once it has announced itself.
e2e_wm_running() {
    if [ -z "${E2E_WM_PID:-}" ] || ! kill -0 "$E2E_WM_PID" 2>/dev/null; then
        openbox --sm-disable >>"$E2E_WORK/openbox.log" 2>&1 &
        E2E_WM_PID=$!
        E2E_PIDS+=("$E2E_WM_PID")
    fi
    e2e_wm_announced
}

# Starts Xvfb with the given screen (e.g. 640x480x24) on a display number it picks itself, with
# no window manager; exports DISPLAY.
e2e_start_x_server() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
    E2E_PIDS+=($!)
    e2e_wait_until 60 test -s "$E2E_WORK/display" || e2e_fail "Xvfb did not start within 60 s"
    export DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
    e2e_wait_until 60 timeout 10 xprop -root -notype _NET_SUPPORTED || e2e_fail "Xvfb did not answer within 60 s"
}

# Xvfb as e2e_start_x_server, and openbox on it (full screen needs a window manager).
e2e_start_display() {
    e2e_start_x_server "$1"
    e2e_wait_until 60 e2e_wm_running || e2e_fail "openbox did not announce itself within 60 s"
}

# Starts the intro in the background; sets E2E_INTRO_PID and E2E_WINDOW (its X window id).
# Its sound goes to SDL's dummy output unless SDL_AUDIODRIVER names another, or E2E_SYSTEM_AUDIO=1
# leaves the choice to SDL, as on a desktop.
e2e_start_intro() {
    local audio=(env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}")
    [ -z "${E2E_SYSTEM_AUDIO:-}" ] || audio=(env -u SDL_AUDIODRIVER)
    "${audio[@]}" "$@" >"$E2E_WORK/intro.out" 2>"$E2E_WORK/intro.err" &
    E2E_INTRO_PID=$!
    E2E_PIDS+=("$E2E_INTRO_PID")
    E2E_WINDOW=""
    e2e_wait_until 60 e2e_find_intro_window ||
        e2e_fail "the intro's window did not appear within 60 s: $(cat "$E2E_WORK/intro.err")"
}

# Sets E2E_WINDOW to the intro's visible window; false while there is none.
e2e_find_intro_window() {
    E2E_WINDOW=$(xdotool search --onlyvisible --name '^velmora - ' 2>/dev/null | head -n 1 || true)
    [ -n "$E2E_WINDOW" ]
}

# Waits for the intro to end by itself; sets E2E_STATUS to its exit status.
e2e_wait_intro() {
    local seconds=$1
    timeout "$seconds" tail -s 0.05 --pid="$E2E_INTRO_PID" -f /dev/null || e2e_fail "the intro did not end within ${seconds}s"
    E2E_STATUS=0
    wait "$E2E_INTRO_PID" || E2E_STATUS=$?
}

# Screenshot of the intro's window, 8 bits per channel (xwd misreads 16-bit screens).
e2e_screenshot() {
    timeout 20 import -window "$E2E_WINDOW" -depth 8 "$1"
}

# The distinct colours of a region WxH+X+Y of an image, one "r,g,b" per line.
e2e_colours() {
    convert "$1" -crop "$2" +repage -depth 8 -format '%c' histogram:info:- |
        sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/' | sort -u
}
