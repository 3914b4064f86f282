#!/usr/bin/env bash
# The real intro under X shows its whole scene on the band, and Escape ends it by itself:
# every element leaves, the band shuts and the program exits with status 0.
# Usage: exit.sh BINARY [SHOTS_DIR]   (SHOTS_DIR keeps the screenshots)
source "$(dirname "$0")/lib.sh"
intro=$(realpath "$1")
shots=${2:-$E2E_WORK}

e2e_start_display 320x240x24
cd "$E2E_WORK"
e2e_start_intro "$intro"

# The number of colours other than black and the band in a region of a screenshot.
scene_colours() {
    e2e_colours "$1" "$2" | grep -v -x -e '0,0,0' -e '65,80,148' | wc -l
}

# The names of the elements a screenshot does not show; nothing once the whole scene is up.
missing_elements() {
    [ "$(scene_colours "$1" 256x53+4+73)" -gt 0 ] || echo -n "logo "
    [ "$(scene_colours "$1" 30x30+270+86)" -gt 0 ] || echo -n "star "
    [ "$(scene_colours "$1" 312x19+8+128)" -gt 0 ] || echo -n "title "
    [ "$(scene_colours "$1" 320x20+0+151)" -gt 0 ] || echo -n "scroller "
}

# The whole scene: logo, star, title and scroller all show (from tick 200 or so; the intro's
# speed is its frame rate, which a loaded machine lowers).
scene_complete() {
    e2e_screenshot "$shots/scene.png" && [ -z "$(missing_elements "$shots/scene.png")" ]
}
e2e_wait_until 60 scene_complete || e2e_fail "no $(missing_elements "$shots/scene.png")within 60 s"

# Escape counts from tick 301 on, which a loaded machine reaches late (the scene is whole well
# before): press it until the intro ends; a press while it leaves changes nothing.
escape_ends_intro() {
    xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
    xdotool key --window "$E2E_WINDOW" Escape 2>/dev/null || true
    timeout 3 tail --pid="$E2E_INTRO_PID" -f /dev/null
}
start=$(date +%s%N)
e2e_wait_until 120 escape_ends_intro || e2e_fail "the intro did not end within 120 s of Escape"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
E2E_STATUS=0
wait "$E2E_INTRO_PID" || E2E_STATUS=$?
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
[ ! -s "$E2E_WORK/intro.err" ] || e2e_fail "stderr: $(cat "$E2E_WORK/intro.err")"
echo "exit end-to-end: ok, ended ${elapsed_ms} ms after the first Escape (207 frames are 3.1 s at 15 ms)"
