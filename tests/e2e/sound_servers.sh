# Private sound servers for the end-to-end tests, as a desktop has them: each with its own runtime
# directory (where clients find its socket) and home (its cookie), a null sink named "velmora"
# whose monitor a test records, and nothing else. Source after lib.sh.

# Starts a PulseAudio with a null sink and the native protocol only, no D-Bus; exports
# XDG_RUNTIME_DIR and HOME for its clients and sets E2E_SERVER_PID. Run as root, as CI does, it
# warns and goes on; it cannot reach rtkit, so it gets the real-time scheduling a desktop gives
# its sound server directly. Usage: e2e_start_pulseaudio NAME (a fresh directory per server).
e2e_start_pulseaudio() {
    export XDG_RUNTIME_DIR="$E2E_WORK/$1/runtime" HOME="$E2E_WORK/$1/home"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
    DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio --daemonize=no --exit-idle-time=-1 -n --realtime=no --high-priority=no \
        --log-target=stderr -L "module-null-sink sink_name=velmora rate=44100 format=s16le channels=2" \
        -L "module-native-protocol-unix auth-anonymous=1" 2>"$E2E_WORK/$1.log" &
    E2E_SERVER_PID=$!
    E2E_PIDS+=("$E2E_SERVER_PID")
    e2e_wait_for pactl info || e2e_fail "pulseaudio did not start: $(cat "$E2E_WORK/$1.log")"
    chrt -a -r -p 20 "$E2E_SERVER_PID" 2>/dev/null || true
}

# Every stream played to the sink "velmora", as `pactl list sink-inputs` describes it (from the
# line naming the sink on).
e2e_velmora_inputs() {
    local sink
    sink=$(pactl list short sinks | awk '$2 == "velmora" { print $1 }')
    pactl list sink-inputs | awk -v sink="$sink" '/^Sink Input #/ { keep = 0 } /^\tSink: / { keep = ($2 == sink) } keep'
}

# True while some program plays to the sink "velmora".
e2e_stream_playing() {
    [ -n "$(e2e_velmora_inputs)" ]
}

# Starts PipeWire as Debian's desktops run it: pipewire, wireplumber and pipewire-pulse on a D-Bus
# session bus of their own, with a null sink "velmora" (44.1 kHz, as the intro plays) made the
# default; exports XDG_RUNTIME_DIR, HOME and DBUS_SESSION_BUS_ADDRESS for its clients.
# Usage: e2e_start_pipewire NAME (a fresh directory per server).
e2e_start_pipewire() {
    export XDG_RUNTIME_DIR="$E2E_WORK/$1/runtime" HOME="$E2E_WORK/$1/home"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" 2>"$E2E_WORK/$1-dbus.log" &
    E2E_PIDS+=($!)
    e2e_wait_for test -S "$XDG_RUNTIME_DIR/bus" || e2e_fail "dbus-daemon did not start: $(cat "$E2E_WORK/$1-dbus.log")"
    local part
    for part in pipewire wireplumber pipewire-pulse; do
        "$part" 2>"$E2E_WORK/$1-$part.log" &
        E2E_PIDS+=($!)
        [ "$part" != pipewire ] || e2e_wait_for test -S "$XDG_RUNTIME_DIR/pipewire-0" ||
            e2e_fail "pipewire did not start: $(cat "$E2E_WORK/$1-pipewire.log")"
    done
    # No client before the socket: a client makes runtime/pulse itself, and pipewire-pulse then
    # fails to make it.
    e2e_wait_for test -S "$XDG_RUNTIME_DIR/pulse/native" && e2e_wait_for pactl info ||
        e2e_fail "pipewire-pulse did not start: $(cat "$E2E_WORK/$1-pipewire-pulse.log")"
    pactl load-module module-null-sink sink_name=velmora rate=44100 format=s16le channels=2 >/dev/null
    default_sink_is_velmora() { pactl info | grep -q -x 'Default Sink: velmora'; }
    e2e_wait_for default_sink_is_velmora || e2e_fail "the null sink did not become the default: $(pactl info)"
}
