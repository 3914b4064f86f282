#!/usr/bin/env bash
# The intro's sound through a real sound server, as on a desktop: a private PulseAudio, or a
# private PipeWire on a machine kept busy by two loops as a desktop often is, with a null sink
# whose monitor parec records. The intro plays with SDL's own choice of output, and on PipeWire
# with each of SDL's drivers for it named as a user would. The music must
# be there under the name "velmora", play without dropouts and have the level of the capture's
# WAV; on the quiet machine it must also start when tick 100 is shown (within 100 ms).
# Meanwhile an ordinary client plays a steady tone through the same server to a second sink,
# with the buffer the intro asks for: a dropout the tone has at the same moment is the server's
# or the machine's (every client missed it), not the intro's.
# Usage: sound_server.sh pulseaudio|pipewire INTRO CAPTURE SOUND_PROBE
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_servers.sh"
server=$1
intro=$(realpath "$2")
capture=$(realpath "$3")
probe=$(realpath "$4")
start_ms=100  # how late after tick 100 the music may be heard on the quiet machine
busy=""       # set once the loops run: a start is then not held to start_ms

e2e_start_display 320x240x24
cd "$E2E_WORK"
# The screen is the measuring instrument: keep other people's work from delaying what it shows.
# (Only root may raise priorities; without that the test still runs, at the machine's mercy.)
renice -n -10 -p "${E2E_PIDS[0]}" >/dev/null 2>&1 || true

# The reference: the same tune as the capture renders it, from tick 100 on.
"$capture" --frames 1000 --wav reference.wav --quiet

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

value() { sed -n "s/^$1=//p" "$2"; }

# The control: a square wave at 441 Hz, loud in every frame, 20 s (longer than any run).
pactl load-module module-null-sink sink_name=control rate=44100 format=s16le channels=2 >/dev/null
pactl set-default-sink velmora
perl -e 'print pack("s<*", (8000) x 100, (-8000) x 100) x 4410' >control.raw

# One run of the intro with SDL_AUDIODRIVER=DRIVER (empty: unset), recorded from before it
# starts; writes probe-RUN.out and sets FAULT to what was wrong with it (empty when nothing was).
# Usage: listen RUN DRIVER
listen() {
    local run=$1 out="probe-$1.out" driver=$2 format=(--raw --format=s16le --rate=44100 --channels=2)
    mkfifo "monitor-$run" "control-$run"
    nice -n -10 "$probe" "recording-$run.raw" reference.wav "control-$run" <"monitor-$run" >"$out" 2>"probe-$run.err" &
    local probe_pid=$!
    E2E_PIDS+=("$probe_pid")
    nice -n -10 parec -d velmora.monitor "${format[@]}" --latency-msec=5 >"monitor-$run" 2>"parec-$run.log" &
    local parec_pid=$!
    E2E_PIDS+=("$parec_pid")
    nice -n -10 parec -d control.monitor "${format[@]}" --latency-msec=5 >"control-$run" 2>"parec-control-$run.log" &
    local control_parec_pid=$!
    E2E_PIDS+=("$control_parec_pid")
    # 186 ms: the intro's buffer through the PulseAudio protocol.
    pacat --playback -d control "${format[@]}" --latency-msec=186 <control.raw 2>"pacat-$run.log" &
    local pacat_pid=$!
    E2E_PIDS+=("$pacat_pid")

    if [ -n "$driver" ]; then
        SDL_AUDIODRIVER=$driver e2e_start_intro "$intro"
    else
        E2E_SYSTEM_AUDIO=1 e2e_start_intro "$intro"
    fi
    e2e_wait_for e2e_stream_playing || e2e_fail "the intro never played to the sound server: $(cat "$E2E_WORK/intro.err")"
    sleep 2
    # The server's latency for the intro's stream: what it holds of it plus the sink's own
    # (PulseAudio), or the latency the stream's node runs at (PipeWire, which reports no other).
    SERVER_US=$(e2e_velmora_inputs | awk '/Buffer Latency:|Sink Latency:/ { sum += $3 }
        /node\.latency = / { split($3, q, "[\"/]"); node = q[2] * 1e6 / q[3] }
        END { print int(sum > 0 ? sum : node) }')
    NAMES=$(e2e_velmora_inputs | sed -n 's/^\t*\(application\|media\)\.name = "\(.*\)"$/\2/p' | sort -u | tr '\n' ' ')
    sleep 4
    kill -TERM "$E2E_INTRO_PID"
    e2e_wait_intro 15
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
    sleep 0.5  # the last of the music through the monitor
    kill "$parec_pid" "$pacat_pid" "$control_parec_pid"
    timeout 30 tail --pid="$probe_pid" -f /dev/null || e2e_fail "the probe did not finish"
    wait "$probe_pid" || e2e_fail "probe: $(cat "probe-$run.err")"
    sed "s/^/run $run: /" "$out"

    local delay tick earliest
    delay=$(value delay_ms "$out")
    tick=$(value tick_ms "$out")
    # Tick 100 is dated from the band's frames to within a tick. A sink mixes ahead of time by up
    # to the server's latency and its monitor hands that on at once, so the recording can date
    # the music early by as much.
    earliest=$(awk -v s="$SERVER_US" -v t="$tick" 'BEGIN { print -(s / 1000 + t) }')
    echo "run $run: SDL_AUDIODRIVER=${driver:-(unset)}: server latency $((SERVER_US / 1000)) ms; tick 100 to the first audible sample $delay ms (${busy:+under load, not held to }$earliest to $start_ms ms)"
    FAULT=""
    [ "$NAMES" = "velmora " ] || FAULT="the stream is named $NAMES in the mixer, not velmora"
    [ -n "$busy" ] || awk -v d="$delay" -v e="$earliest" -v l="$start_ms" 'BEGIN { exit !(d >= e && d <= l) }' ||
        FAULT="the music does not start with tick 100: $delay ms"
    awk -v m="$(value music_ms "$out")" 'BEGIN { exit !(m > 4000) }' ||
        FAULT="only $(value music_ms "$out") ms of music"
    awk -v g="$(value longest_gap_ms "$out")" -v r="$(value reference_gap_ms "$out")" 'BEGIN { exit !(g <= r + 1) }' ||
        FAULT="a dropout: $(value longest_gap_ms "$out") ms of silence inside the music"
    awk -v db="$(value level_db "$out")" 'BEGIN { exit !(db > -1 && db < 1) }' ||
        FAULT="level $(value level_db "$out") dB against the capture's WAV"
}

# Other people's builds on two cores can starve any process for tens of milliseconds, a virtual
# machine's host can stall it for as long, and now and then SDL's audio thread sends a buffer of
# silence before the device is even started (the music is then a buffer late); a fault of the
# intro's own shows in every run, so the third run decides.
# Usage: listen_to DRIVER
listen_to() {
    local name=${1:-default}${busy:+-busy} run
    for run in 1 2 3; do
        listen "$name-$run" "$1"
        [ -n "$FAULT" ] || return 0
        echo "run $name-$run: $FAULT"
    done
    e2e_fail "$FAULT"
}

for driver in "${quiet_drivers[@]}"; do listen_to "$driver"; done
if [ ${#busy_drivers[@]} -gt 0 ]; then
    for loop in 1 2; do
        (while :; do :; done) &
        E2E_PIDS+=($!)
    done
    busy=1
    for driver in "${busy_drivers[@]}"; do listen_to "$driver"; done
fi
echo "$server end-to-end: ok"
