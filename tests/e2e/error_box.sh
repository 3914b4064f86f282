#!/usr/bin/env bash
# The start-up error box (the text file is a folder) and the signals that end the intro: with the
# box open, SIGTERM, SIGINT and SIGHUP end the intro at once with status 0, and neither the box
# nor the intro's window nor its directory stays behind; a signal just before the box opens ends
# the intro without it; signals at random moments around the box never leave it waiting for OK;
# and at a process limit the box still shows.
# Usage: error_box.sh BINARY NO_NEW_TASKS_LIBRARY
source "$(dirname "$0")/lib.sh"
intro=$(realpath "$1")
no_new_tasks=$(realpath "$2")

e2e_start_display 320x240x24
cd "$E2E_WORK"
RUN_TMP="$E2E_WORK/tmp"
mkdir -p "$RUN_TMP" box/velmora.dll

# The windows of the intro and of its box ("velmora - ..." and "Velmora - ..."); xdotool does
# not find the box by its name. The tree is matched whole: a grep -q that stopped at the box's
# line would cut xwininfo off mid-write, and under pipefail its SIGPIPE would hide the box.
our_windows() { timeout 10 xwininfo -root -tree | grep -E '"[Vv]elmora - ' || true; }
box_open() { [[ $(our_windows) == *'"Velmora - '* ]]; }
no_windows_left() { [ -z "$(our_windows)" ]; }

# Starts the intro in box/ with its stderr going to ERR (default intro.err) and the environment
# variables given after it; sets E2E_INTRO_PID. SIGINT as a terminal's Ctrl+C sends it: a
# background job would start with it ignored.
start_in_box_folder() {
    local err=${1:-$E2E_WORK/intro.err}
    shift || true
    (cd box && exec env --default-signal=INT TMPDIR="$RUN_TMP" SDL_AUDIODRIVER=dummy "$@" "$intro" \
        >"$E2E_WORK/intro.out" 2>"$err") &
    E2E_INTRO_PID=$!
    E2E_PIDS+=("$E2E_INTRO_PID")
}

# The intro ended within SECONDS with status 0 (or, with ANY_SIGNAL, killed by SIGNAL before it
# could handle it), and nothing of it is left: no window, no directory.
expect_gone() {
    local what=$1 seconds=$2 signal=${3:-} status
    e2e_wait_intro "$seconds"
    status=$E2E_STATUS
    if [ "$status" != 0 ] && ! { [ -n "$signal" ] && [ "$status" = $((128 + $(kill -l "$signal"))) ]; }; then
        e2e_fail "$what: exit status $status"
    fi
    e2e_wait_until 5 no_windows_left || e2e_fail "$what: windows left behind: $(our_windows)"
    [ -z "$(ls -A "$RUN_TMP")" ] || e2e_fail "$what: left behind: $(ls -R "$RUN_TMP")"
}

# 1. The box is open: each signal ends the intro, the box and its window.
for signal in TERM INT HUP; do
    start_in_box_folder
    e2e_wait_for box_open || e2e_fail "SIG$signal: the box did not open: $(cat intro.err)"
    [ -n "$(ls -A "$RUN_TMP")" ] || e2e_fail "SIG$signal: no private directory while the box is open"
    kill -"$signal" "$E2E_INTRO_PID"
    expect_gone "SIG$signal with the box open" 5
done

# 2. The signal comes just before the box opens: the intro is held writing its report to a full
#    pipe, after SDL has taken over the signals, and the signal comes then.
blocked_in_write() { grep -q pipe_write "/proc/$E2E_INTRO_PID/wchan"; }
for signal in TERM INT HUP; do
    rm -f err.fifo
    mkfifo err.fifo
    exec 7<>err.fifo
    head -c 65536 /dev/zero >&7  # a pipe holds 64 KiB: now it is full
    start_in_box_folder "$E2E_WORK/err.fifo"
    e2e_wait_for blocked_in_write || e2e_fail "SIG$signal: the intro never wrote its report"
    kill -"$signal" "$E2E_INTRO_PID"
    sleep 0.2
    cat err.fifo >/dev/null &
    E2E_PIDS+=($!)
    exec 7>&-
    expect_gone "SIG$signal just before the box" 5
done

# 3. Signals at random moments around the box's opening.
for run in $(seq 20); do
    signal=$(shuf -n 1 -e TERM INT HUP)
    delay=$(printf '0.%03d' "$(shuf -i 0-600 -n 1)")
    start_in_box_folder
    sleep "$delay"
    kill -"$signal" "$E2E_INTRO_PID" 2>/dev/null || true
    expect_gone "run $run, SIG$signal after ${delay}s" 10 "$signal"
done

# 4. At a process limit no thread and no process can start: the box shows all the same.
start_in_box_folder "" LD_PRELOAD="$no_new_tasks"
e2e_wait_for box_open || e2e_fail "at a process limit: the box did not open: $(cat intro.err)"
kill -0 "$E2E_INTRO_PID" || e2e_fail "at a process limit: the intro ended: $(cat intro.err)"
echo "error box end-to-end: ok"
