#!/usr/bin/env bash
# The intro's CPU under Wine beside the floor of any program that shows its picture: present.exe,
# a 320x240 texture changed and presented every 15 ms through the same SDL. Each runs on Xvfb with
# openbox, full screen at 320x240 for the intro, its sound to SDL's silent output; measured over
# SECONDS once the intro's music has started, as the CPU time of every process of the Wine prefix
# (the program, wineserver, Wine's own services): what the machine pays for it under Wine.
# Usage: cpu.sh WINE_RUN VELMORA_EXE PRESENT_EXE [SECONDS]   (make bench-windows runs it)
source "$(dirname "$0")/../../tests/windows/lib.sh"
wine_run=$(realpath "$1")
intro_exe=$(realpath "$2")
present_exe=$(realpath "$3")
seconds=${4:-20}
export SDL_AUDIODRIVER=dummy
prefix=${VELMORA_WINEPREFIX:?}
ticks=$(getconf CLK_TCK)

e2e_start_display 320x240x24
cd "$E2E_WORK"
# Wine ties a session to the display of the program that starts it: one left from an earlier run
# would open these programs' windows on its own display.
windows_end_session

# The CPU time, in ticks, of every process that runs in the Wine prefix.
prefix_ticks() {
    local pid total=0
    for pid in $(pgrep -u "$(id -u)"); do
        grep -qz "^WINEPREFIX=$prefix\$" "/proc/$pid/environ" 2>/dev/null || continue
        total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}

# measure NAME PROGRAM WINDOW_NAME: sets CPU to its share of a core, in percent.
measure() {
    "$wine_run" "$2" >"$1.out" 2>"$1.err" &
    local pid=$!
    E2E_PIDS+=("$pid")
    local window="" name=$3
    find_window() { window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1); [ -n "$window" ]; }
    e2e_wait_for find_window || e2e_fail "$1: no window"
    sleep 5  # past tick 100, the music playing
    local before after
    before=$(prefix_ticks)
    sleep "$seconds"
    after=$(prefix_ticks)
    CPU=$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
    wmctrl -i -c "$window"
    timeout 30 tail --pid="$pid" -f /dev/null || e2e_fail "$1 did not end"
}

measure present "$present_exe" '^present$'
floor=$CPU
measure intro "$intro_exe" '^velmora - '
intro=$CPU
echo "intro under Wine: $intro % of a core; present.exe: $floor %; ratio $(awk -v a="$intro" -v b="$floor" 'BEGIN { printf "%.2f", a / b }') (goal: at most 1.1)"
