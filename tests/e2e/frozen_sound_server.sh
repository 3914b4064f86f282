#!/usr/bin/env bash
# A sound server that stops answering (kill -STOP) must not hold the intro up: stopped before
# tick 100 the show goes on past it (and one line says there is no sound), and stopped before or
# during the music a quit by SIGTERM or by Escape still ends the intro within two seconds (after
# Escape's exit sequence) with status 0, leaving nothing in its temp directory.
# Usage: frozen_sound_server.sh INTRO
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_servers.sh"
intro=$(realpath "$1")
quit_ms=2000
# Escape counts from tick 301 on, about three seconds after the band starts to open; then the
# exit sequence runs 206 frames of 15 ms before the intro stops its music.
escape_ms=3090

e2e_start_display 320x240x24
cd "$E2E_WORK"

band_shown() {
    e2e_screenshot band.png && e2e_colours band.png 320x240+0+0 | grep -q -x '65,80,148'
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Presses Escape and waits for the intro to end; sets QUIT_MS to the time of the press.
escape_ends_intro() {
    xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
    QUIT_MS=$(now_ms)
    xdotool key --window "$E2E_WINDOW" Escape 2>/dev/null || true
    timeout $(((escape_ms + quit_ms) / 1000 + 3)) tail -s 0.05 --pid="$E2E_INTRO_PID" -f /dev/null
}

# frozen: "before" the intro starts or "during" the music; quit: "sigterm" or "escape".
check() {
    local frozen=$1 quit=$2 name="$1-$2"
    local run_tmp="$E2E_WORK/tmp-$name"
    mkdir -m 700 "$run_tmp"
    e2e_start_pulseaudio "$name"
    [ "$frozen" = during ] || kill -STOP "$E2E_SERVER_PID"
    TMPDIR="$run_tmp" E2E_SYSTEM_AUDIO=1 e2e_start_intro "$intro"
    if [ "$frozen" = during ]; then
        e2e_wait_for e2e_stream_playing || e2e_fail "$name: the intro never played: $(cat intro.err)"
        kill -STOP "$E2E_SERVER_PID"
    fi
    e2e_wait_for band_shown || e2e_fail "$name: the band never opened: the intro stands still at tick 100"
    # A server frozen before the device opens: a line says there is no sound.
    [ "$frozen" = during ] || e2e_wait_until 10 grep -q "no sound: the sound output does not answer" intro.err ||
        e2e_fail "$name: no sound, and nothing said: $(cat intro.err)"
    local limit=$quit_ms
    if [ "$quit" = sigterm ]; then
        sleep 1
        QUIT_MS=$(now_ms)
        kill -TERM "$E2E_INTRO_PID"
        e2e_wait_intro 60
    else
        sleep 4
        limit=$((escape_ms + quit_ms))
        e2e_wait_until 60 escape_ends_intro || e2e_fail "$name: the intro did not end within 60 s of Escape"
        E2E_STATUS=0
        wait "$E2E_INTRO_PID" || E2E_STATUS=$?
    fi
    local took=$(($(now_ms) - QUIT_MS))
    echo "$name: ended $took ms after the quit"
    [ "$took" -le "$limit" ] || e2e_fail "$name: the intro took $took ms to end, more than $limit ms"
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$name: exit status $E2E_STATUS"
    [ -z "$(ls -A "$run_tmp")" ] || e2e_fail "$name: left in its temp directory: $(ls -A "$run_tmp")"
    [ "$frozen" = during ] || [ "$(grep -c "no sound" intro.err)" = 1 ] || e2e_fail "$name: said more than once: $(cat intro.err)"
    kill -CONT "$E2E_SERVER_PID"
    kill "$E2E_SERVER_PID"
}

check before sigterm
check during sigterm
check during escape
echo "frozen sound server end-to-end: ok"
