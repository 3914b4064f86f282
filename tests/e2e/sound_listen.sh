# Hearing the intro through a sound server of sound_servers.sh: its sink "velmora" recorded from
# the monitor and lined up by sound_probe with the band on the screen, against the capture's WAV
# of the same tune. Meanwhile an ordinary client plays a steady tone through the same server to a
# second sink, with the buffer the intro asks for: a dropout the tone has at the same moment is
# the server's or the machine's (every client missed it), not the intro's.
# Source after lib.sh and sound_servers.sh, once the server runs, from the work directory; then
# define how the intro starts and ends:
#   start_heard_intro DRIVER   starts it (sets E2E_INTRO_PID, E2E_WINDOW; DRIVER as listen_to's)
#   end_heard_intro            asks it to end as a user would
# and call listen_to. HEARD_NAMES is what the mixer must call the stream in each of the properties
# HEARD_NAME_KEYS; BUSY, once set, frees the start from START_MS. The control is pacat's unless
#   start_control_tone RUN DRIVER   and   end_control_tone
# are defined anew; a control that feeds the output as the intro does (through the same driver,
# with the same buffer) sets CONTROL_LIKE_INTRO, and the intro may then have dropouts as long as
# the control's own: where every such client has them, they are the output's.
# Usage: sound_listen_prepare PROBE CAPTURE_COMMAND...
START_MS=100  # how late after tick 100 the music may be heard on the quiet machine
BUSY=""
HEARD_NAMES="velmora "
HEARD_NAME_KEYS="application|media"

sound_listen_prepare() {
    SOUND_PROBE=$1
    shift
    # The reference: the same tune as the capture renders it, from tick 100 on.
    "$@" --frames 1000 --wav reference.wav --quiet
    # The control: a square wave at 441 Hz, loud in every frame, 60 s (longer than any run, even
    # one that starts slowly on a busy machine).
    pactl load-module module-null-sink sink_name=control rate=44100 format=s16le channels=2 >/dev/null
    pactl set-default-sink velmora
    perl -e 'my $data = pack("s<*", (8000) x 100, (-8000) x 100) x 13230;
        print "RIFF", pack("V", 36 + length $data), "WAVEfmt ", pack("VvvVVvv", 16, 1, 2, 44100, 44100 * 4, 4, 16),
            "data", pack("V", length $data), $data' >control.wav
}

value() { sed -n "s/^$1=//p" "$2"; }

# The control's tone to the sink "control", by an ordinary client: pacat, with the 186 ms the
# intro asks for through the PulseAudio protocol, which holds it to dropouts at the same moment.
start_pacat_tone() {
    CONTROL_LIKE_INTRO=""
    pacat --playback -d control --file-format=wav --latency-msec=186 <control.wav 2>"pacat-$1.log" &
    CONTROL_PID=$!
    E2E_PIDS+=("$CONTROL_PID")
}
start_control_tone() { start_pacat_tone "$@"; }
end_control_tone() { kill "$CONTROL_PID" 2>/dev/null || true; }

# One run of the intro, recorded from before it starts; writes probe-RUN.out and sets FAULT to
# what was wrong with it (empty when nothing was).
# Usage: listen RUN DRIVER
listen() {
    local run=$1 out="probe-$1.out" driver=$2 format=(--raw --format=s16le --rate=44100 --channels=2)
    mkfifo "monitor-$run" "control-$run"
    nice -n -10 "$SOUND_PROBE" "recording-$run.raw" reference.wav "control-$run" <"monitor-$run" >"$out" 2>"probe-$run.err" &
    local probe_pid=$!
    E2E_PIDS+=("$probe_pid")
    nice -n -10 parec -d velmora.monitor "${format[@]}" --latency-msec=5 >"monitor-$run" 2>"parec-$run.log" &
    local parec_pid=$!
    E2E_PIDS+=("$parec_pid")
    nice -n -10 parec -d control.monitor "${format[@]}" --latency-msec=5 >"control-$run" 2>"parec-control-$run.log" &
    local control_parec_pid=$!
    E2E_PIDS+=("$control_parec_pid")
    start_control_tone "$run" "$driver"

    start_heard_intro "$driver"
    e2e_wait_for e2e_stream_playing || e2e_fail "the intro never played to the sound server: $(cat "$E2E_WORK/intro.err")"
    sleep 2
    # The server's latency for the intro's stream: what it holds of it plus the sink's own
    # (PulseAudio), or the latency the stream's node runs at (PipeWire, which reports no other).
    local server_us names
    server_us=$(e2e_velmora_inputs | awk '/Buffer Latency:|Sink Latency:/ { sum += $3 }
        /node\.latency = / { split($3, q, "[\"/]"); node = q[2] * 1e6 / q[3] }
        END { print int(sum > 0 ? sum : node) }')
    names=$(e2e_velmora_inputs | sed -n -E "s/^\t*($HEARD_NAME_KEYS)\.name = \"(.*)\"\$/\2/p" | sort -u | tr '\n' ' ')
    sleep 4
    end_heard_intro
    e2e_wait_intro 30
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
    sleep 0.5  # the last of the music through the monitor
    end_control_tone
    kill "$parec_pid" "$control_parec_pid"
    timeout 30 tail --pid="$probe_pid" -f /dev/null || e2e_fail "the probe did not finish"
    wait "$probe_pid" || e2e_fail "probe: $(cat "probe-$run.err")"
    sed "s/^/run $run: /" "$out"

    local delay tick earliest
    delay=$(value delay_ms "$out")
    tick=$(value tick_ms "$out")
    # Tick 100 is dated from the band's frames to within a tick. A sink mixes ahead of time by up
    # to the server's latency and its monitor hands that on at once, so the recording can date
    # the music early by as much.
    earliest=$(awk -v s="$server_us" -v t="$tick" 'BEGIN { print -(s / 1000 + t) }')
    echo "run $run: SDL_AUDIODRIVER=${driver:-(unset)}: server latency $((server_us / 1000)) ms; tick 100 to the first audible sample $delay ms (${BUSY:+under load, not held to }$earliest to $START_MS ms)"
    FAULT=""
    [ "$names" = "$HEARD_NAMES" ] || FAULT="the stream is named $names in the mixer, not $HEARD_NAMES"
    [ -n "$BUSY" ] || awk -v d="$delay" -v e="$earliest" -v l="$START_MS" 'BEGIN { exit !(d >= e && d <= l) }' ||
        FAULT="the music does not start with tick 100: $delay ms"
    awk -v m="$(value music_ms "$out")" 'BEGIN { exit !(m > 4000) }' ||
        FAULT="only $(value music_ms "$out") ms of music"
    local allowed_gap_ms
    allowed_gap_ms=$(value reference_gap_ms "$out")
    [ -z "$CONTROL_LIKE_INTRO" ] ||
        allowed_gap_ms=$(awk -v r="$allowed_gap_ms" -v c="$(value control_gap_ms "$out")" 'BEGIN { print (c > r ? c : r) }')
    awk -v g="$(value longest_gap_ms "$out")" -v a="$allowed_gap_ms" 'BEGIN { exit !(g <= a + 1) }' ||
        FAULT="a dropout: $(value longest_gap_ms "$out") ms of silence inside the music"
    awk -v db="$(value level_db "$out")" 'BEGIN { exit !(db > -1 && db < 1) }' ||
        FAULT="level $(value level_db "$out") dB against the capture's WAV"
}

# Other people's builds on two cores can starve any process for tens of milliseconds, a virtual
# machine's host can stall it for as long, and now and then SDL's audio thread sends a buffer of
# silence before the device is even started (the music is then a buffer late); a fault of the
# intro's own shows in every run, so the third run decides.
# Usage: listen_to DRIVER (empty: SDL's own choice)
listen_to() {
    local name=${1:-default}${BUSY:+-busy} run
    for run in 1 2 3; do
        listen "$name-$run" "$1"
        [ -n "$FAULT" ] || return 0
        echo "run $name-$run: $FAULT"
    done
    e2e_fail "$FAULT"
}
