#!/usr/bin/env bash
# The intro's sound through a real sound server, as on a desktop: a private PulseAudio, or a
# private PipeWire on a machine kept busy by two loops as a desktop often is (sound_listen.sh
# records it). The intro plays with SDL's own choice of output, and on PipeWire with each of
# SDL's drivers for it named as a user would. The music must be there under the name "velmora",
# play without dropouts and have the level of the capture's WAV; on the quiet machine it must
# also start when tick 100 is shown (within 100 ms).
# Usage: sound_server.sh pulseaudio|pipewire INTRO CAPTURE SOUND_PROBE
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_servers.sh"
source "$(dirname "$0")/sound_listen.sh"
server=$1
intro=$(realpath "$2")
capture=$(realpath "$3")
probe=$(realpath "$4")

e2e_start_display 320x240x24
cd "$E2E_WORK"
# The screen is the measuring instrument: keep other people's work from delaying what it shows.
# (Only root may raise priorities; without that the test still runs, at the machine's mercy.)
renice -n -10 -p "${E2E_PIDS[0]}" >/dev/null 2>&1 || true

# Drivers heard on a quiet machine, then on a busy one (empty: SDL's own choice).
quiet_drivers=()
busy_drivers=()
if [ "$server" = pipewire ]; then
    e2e_start_pipewire pipewire
    # SDL's PipeWire driver, which a user may name, mixes inside a period of the graph, and the
    # recorder sets the period to 5 ms: the shortest a desktop's graph runs at. Like any client
    # fed from an ordinary thread (PipeWire's own pw-cat too), it still misses a period now and
    # then when two loops compete with it, so it is heard on the quiet machine only.
    # SDL's own choice (its PulseAudio driver, through pipewire-pulse) is heard quiet for its
    # start, and busy, with that driver named, for its gaps: under the loops a start now and then
    # comes hundreds of milliseconds late.
    quiet_drivers=(pipewire "")
    busy_drivers=("" pulseaudio)
else
    e2e_start_pulseaudio pulseaudio
    quiet_drivers=("")
fi
sound_listen_prepare "$probe" "$capture"

start_heard_intro() {
    if [ -n "$1" ]; then
        SDL_AUDIODRIVER=$1 e2e_start_intro "$intro"
    else
        E2E_SYSTEM_AUDIO=1 e2e_start_intro "$intro"
    fi
}
end_heard_intro() { kill -TERM "$E2E_INTRO_PID"; }

# SDL's own PipeWire driver is held to PipeWire's own player, pw-cat, with the 1,024 frames the
# intro asks for there: both fill each period of the graph as it comes, and both miss one now and
# then. Every other run keeps pacat's control.
if [ "$server" = pipewire ]; then
    start_control_tone() {
        [ "$2" = pipewire ] || { start_pacat_tone "$@"; return; }
        CONTROL_LIKE_INTRO=1
        pw-cat --playback --target control --latency 1024 control.wav 2>"pw-cat-$1.log" &
        CONTROL_PID=$!
        E2E_PIDS+=("$CONTROL_PID")
    }
fi

for driver in "${quiet_drivers[@]}"; do listen_to "$driver"; done
if [ ${#busy_drivers[@]} -gt 0 ]; then
    for loop in 1 2; do
        (while :; do :; done) &
        E2E_PIDS+=($!)
    done
    BUSY=1
    for driver in "${busy_drivers[@]}"; do listen_to "$driver"; done
fi
echo "$server end-to-end: ok"
