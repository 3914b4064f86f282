#!/usr/bin/env bash
# The sound server goes away mid-show (killed): the intro says so in one line on stderr, runs on
# without music, and still ends in order with status 0, leaving nothing in its temp directory.
# Usage: lost_sound_server.sh INTRO
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_servers.sh"
intro=$(realpath "$1")

e2e_start_display 320x240x24
cd "$E2E_WORK"
mkdir -m 700 tmp
e2e_start_pulseaudio killed
TMPDIR="$E2E_WORK/tmp" E2E_SYSTEM_AUDIO=1 e2e_start_intro "$intro"
e2e_wait_for e2e_stream_playing || e2e_fail "the intro never played: $(cat intro.err)"
kill -KILL "$E2E_SERVER_PID"

lost_said() { grep -q "no sound: the sound output was lost" intro.err; }
e2e_wait_until 10 lost_said || e2e_fail "the lost sound output was not said: $(cat intro.err)"
sleep 2
[ "$(grep -c "no sound" intro.err)" = 1 ] || e2e_fail "not said exactly once: $(cat intro.err)"
kill -0 "$E2E_INTRO_PID" 2>/dev/null || e2e_fail "the intro ended with its sound server: $(cat intro.err)"
kill -TERM "$E2E_INTRO_PID"
e2e_wait_intro 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
[ -z "$(ls -A tmp)" ] || e2e_fail "left in its temp directory: $(ls -A tmp)"
echo "lost sound server end-to-end: ok"
