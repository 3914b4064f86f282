#!/usr/bin/env bash
# The intro built for another processor, run once as a user would under qemu-user: on a private
# X server, playing to a private PulseAudio. The band shows, the music is heard, Escape ends it
# with status 0 and its private folder is gone. Everything is slow under the emulator (its software
# GL most of all) and the intro's speed is its frame rate, so the deadlines are counted in ticks'
# worth of time, and the times are said.
# Usage: live.sh INTRO EMULATOR...
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/sound_servers.sh"
intro=$(realpath "$1")
shift
emulator=("$@")

e2e_start_display 320x240x24
e2e_start_pulseaudio pulseaudio
cd "$E2E_WORK"
export TMPDIR="$E2E_WORK/tmp"
mkdir "$TMPDIR"
started=$SECONDS
E2E_SYSTEM_AUDIO=1 e2e_start_intro "${emulator[@]}" "$intro"
window_after=$((SECONDS - started))

# The open band (tick 150): rows 70-72 lie above every element.
band_open() {
    e2e_screenshot band.png && [ "$(e2e_colours band.png 320x3+0+70)" = "65,80,148" ]
}
e2e_wait_until 300 band_open || e2e_fail "rows 70-72 never showed the band colour: $(e2e_colours band.png 320x3+0+70)"
band_after=$((SECONDS - started))

# The music (from tick 100) on the sink's monitor: two seconds of it hold samples far from silence.
e2e_wait_until 120 e2e_stream_playing || e2e_fail "the intro plays nothing to the sound server"
timeout 2 parec -d velmora.monitor --format=s16le --rate=44100 --channels=2 --raw >music.raw || true
peak=$(od -An -v -td2 -w2 music.raw | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$peak" -gt 1000 ] || e2e_fail "the music is not heard (peak $peak of 32767 in $(stat -c %s music.raw) bytes)"

# Escape counts from tick 301 on and the exit then plays for 207 frames: press it until the
# intro ends.
escape_ends_intro() {
    xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
    xdotool key --window "$E2E_WINDOW" Escape 2>/dev/null || true
    timeout 5 tail --pid="$E2E_INTRO_PID" -f /dev/null
}
escape_from=$SECONDS
e2e_wait_until 600 escape_ends_intro || e2e_fail "the intro did not end within 600 s of the first Escape"
E2E_STATUS=0
wait "$E2E_INTRO_PID" || E2E_STATUS=$?
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS: $(cat intro.err)"
[ -z "$(ls -A "$TMPDIR")" ] || e2e_fail "left behind in its temp folder: $(ls -A "$TMPDIR")"
echo "live under ${emulator[0]}: ok; window after ${window_after} s, band after ${band_after} s," \
    "music peak $peak, ended $((SECONDS - escape_from)) s after the first Escape"
