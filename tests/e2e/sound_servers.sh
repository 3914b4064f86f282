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

# True while some program plays to the server.
e2e_stream_playing() {
    [ -n "$(pactl list short sink-inputs)" ]
}
