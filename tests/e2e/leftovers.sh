#!/usr/bin/env bash
# Nothing of the intro stays in the temp directory however it ends: a closed terminal (SIGHUP)
# ends it in order as SIGTERM does, a message to an unread stderr does not end it, a lost X
# connection still removes its files, and the directory of a killed run (SIGKILL) is removed by
# the next run, while a live run's is not. (With the error box open: error_box.sh.)
# Usage: leftovers.sh BINARY
source "$(dirname "$0")/lib.sh"
intro=$(realpath "$1")

e2e_start_display 320x240x24
cd "$E2E_WORK"
RUN_TMP="$E2E_WORK/tmp"
mkdir "$RUN_TMP"

# True once a directory not in RUN_BEFORE holds the tune; sets RUN_DIR to it.
new_run_written() {
    RUN_DIR=$(comm -13 <(echo "$RUN_BEFORE") <(ls "$RUN_TMP") | head -n 1)
    [ -n "$RUN_DIR" ] && [ -e "$RUN_TMP/$RUN_DIR/Module.mod" ]
}

# Starts a run in RUN_TMP, waits until it has written its files (tick 100) and sets RUN_PID and
# RUN_DIR (its private directory).
start_run() {
    RUN_BEFORE=$(ls "$RUN_TMP")
    TMPDIR="$RUN_TMP" e2e_start_intro "$intro"
    RUN_PID=$E2E_INTRO_PID
    e2e_wait_until 60 new_run_written || e2e_fail "run $RUN_PID wrote no files: $(ls -R "$RUN_TMP")"
    new_run_written
}

ended() {
    timeout 30 tail --pid="$1" -f /dev/null || e2e_fail "$2: the intro did not end"
}

# 1. SIGHUP: an orderly end, status 0, nothing left.
start_run
kill -HUP "$RUN_PID"
ended "$RUN_PID" SIGHUP
E2E_INTRO_PID=$RUN_PID
e2e_wait_intro 1
[ "$E2E_STATUS" = 0 ] || e2e_fail "SIGHUP: exit status $E2E_STATUS"
[ -z "$(ls -A "$RUN_TMP")" ] || e2e_fail "SIGHUP: left behind: $(ls -R "$RUN_TMP")"

# 2. SIGKILL leaves the directory; the next run removes it, but not the directory of a run alive.
start_run
killed=$RUN_DIR
kill -KILL "$RUN_PID"
ended "$RUN_PID" SIGKILL
start_run
alive_pid=$RUN_PID
alive=$RUN_DIR
[ ! -e "$RUN_TMP/$killed" ] || e2e_fail "the killed run's directory was not removed"
start_run
[ -e "$RUN_TMP/$alive/Module.mod" ] || e2e_fail "a later start touched the directory of a live run"
kill -TERM "$alive_pid" "$RUN_PID"
ended "$alive_pid" SIGTERM
ended "$RUN_PID" SIGTERM
[ -z "$(ls -A "$RUN_TMP")" ] || e2e_fail "SIGTERM: left behind: $(ls -R "$RUN_TMP")"

# 3. Standard error a pipe nobody reads any more: the first message (no sound output, at tick
#    100) is lost, and the intro runs on and ends in order.
RUN_BEFORE=$(ls "$RUN_TMP")
(TMPDIR="$RUN_TMP" SDL_AUDIODRIVER=none-such "$intro" 2>&1 >/dev/null & echo $! >"$E2E_WORK/unread.pid") | true
RUN_PID=$(cat "$E2E_WORK/unread.pid")
E2E_PIDS+=("$RUN_PID")
e2e_wait_until 60 new_run_written || e2e_fail "the run with an unread stderr wrote no files"
sleep 2
kill -0 "$RUN_PID" 2>/dev/null || e2e_fail "a message to an unread stderr ended the intro: left $(ls -R "$RUN_TMP")"
kill -TERM "$RUN_PID"
ended "$RUN_PID" "unread stderr, SIGTERM"
[ -z "$(ls -A "$RUN_TMP")" ] || e2e_fail "unread stderr: left behind: $(ls -R "$RUN_TMP")"

# 4. The X server goes away under the intro.
start_run
kill -KILL "${E2E_PIDS[0]}"  # Xvfb
ended "$RUN_PID" "X server lost"
[ -z "$(ls -A "$RUN_TMP")" ] || e2e_fail "X server lost: left behind: $(ls -R "$RUN_TMP")"
echo "leftovers end-to-end: ok"
