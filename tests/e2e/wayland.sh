#!/usr/bin/env bash
# The intro as a native Wayland client, as on a Wayland desktop: Weston with its X11 backend
# inside Xvfb (the X server gives Weston a seat, so keys arrive), the intro with
# SDL_VIDEODRIVER=wayland and no X display at all. It goes full screen, Space toggles the
# read-out, Escape ends it with status 0 and nothing left in its temp directory; and when the
# compositor is killed mid-show it ends within seconds and still removes its files.
# Usage: wayland.sh BINARY
source "$(dirname "$0")/lib.sh"
intro=$(realpath "$1")
width=800 height=600  # 4:3, so the frame fills the output: 2.5 times its size

e2e_start_x_server "${width}x${height}x24"
cd "$E2E_WORK"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime" WAYLAND_DISPLAY=velmora-wayland
mkdir -m 700 "$XDG_RUNTIME_DIR" tmp

# Weston's output is an X window at the screen's top-left corner, as large as the screen (no
# window manager moves it), so a screenshot of the root window is the output.
start_weston() {
    weston --backend=x11-backend.so --use-pixman --no-config --idle-time=0 --socket="$WAYLAND_DISPLAY" \
        --width="$width" --height="$height" >>weston.log 2>&1 &
    WESTON_PID=$!
    E2E_PIDS+=("$WESTON_PID")
    e2e_wait_for test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || e2e_fail "weston did not start within 60 s"
}

# The intro on Wayland only; sets E2E_INTRO_PID and waits until it has written its files (tick 100).
start_intro() {
    env -u DISPLAY SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy TMPDIR="$E2E_WORK/tmp" "$intro" \
        >intro.out 2>intro.err &
    E2E_INTRO_PID=$!
    E2E_PIDS+=("$E2E_INTRO_PID")
    music_written() { compgen -G "tmp/*/Module.mod"; }
    e2e_wait_for music_written || e2e_fail "the intro wrote no files within 60 s: $(cat intro.err)"
}

shot() { timeout 20 import -window root -depth 8 shot.png; }
# Share of band-coloured pixels in a region WxH+X+Y of the last screenshot.
band_share() {
    convert shot.png -crop "$1" +repage -fuzz 3% -fill black +opaque "rgb(65,80,148)" \
        -fill white -opaque "rgb(65,80,148)" -format "%[fx:mean]" info:
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
# The band (frame rows 70 to 169: 175 to 424 here) spans the whole output, edge to edge.
full_screen_band() {
    shot && at_least "$(band_share "${width}x1+0+180")" 0.9 && at_least "$(band_share "${width}x1+0+419")" 0.9 &&
        at_least "$(band_share "1x240+0+180")" 0.9 && at_least "$(band_share "1x240+$((width - 1))+180")" 0.9
}
# The read-out (frame rows 0 to 9) is the only thing drawn above the band.
read_out_shown() {
    shot && [ "$(convert shot.png -crop 200x25+0+0 +repage -format "%[fx:int(255*maxima)]" info:)" -gt 200 ]
}
# Keys go where the pointer is (no window manager), and Weston hands them to the intro.
press() {
    timeout 5 xdotool mousemove $((width / 2)) $((height / 2)) key "$1" 2>/dev/null || true
}

start_weston
start_intro
e2e_wait_for full_screen_band || e2e_fail "no band across the whole output (not full screen?)"

# The keys count from tick 301 on, which a loaded machine reaches late: press until they act.
space_shows_read_out() { press space; sleep 1; read_out_shown; }
e2e_wait_until 120 space_shows_read_out || e2e_fail "Space showed no read-out"
space_hides_read_out() { press space; sleep 1; ! read_out_shown; }
e2e_wait_until 30 space_hides_read_out || e2e_fail "Space did not hide the read-out"
escape_ends_intro() { press Escape; timeout 3 tail --pid="$E2E_INTRO_PID" -f /dev/null; }
e2e_wait_until 120 escape_ends_intro || e2e_fail "the intro did not end within 120 s of Escape"
e2e_wait_intro 1
[ "$E2E_STATUS" = 0 ] || e2e_fail "Escape: exit status $E2E_STATUS"
[ ! -s intro.err ] || e2e_fail "stderr: $(cat intro.err)"
[ -z "$(ls -A tmp)" ] || e2e_fail "Escape: left behind: $(ls -R tmp)"

# The compositor goes away under the intro (killed just after tick 100, which once caught
# libdecor spinning in its dispatch; the intro does without it).
start_intro
kill -KILL "$WESTON_PID"
started=$SECONDS
timeout 10 tail --pid="$E2E_INTRO_PID" -f /dev/null || e2e_fail "the intro outlived its compositor by 10 s"
[ -z "$(ls -A tmp)" ] || e2e_fail "compositor lost: left behind: $(ls -R tmp)"
echo "wayland end-to-end: ok, the intro ended within $((SECONDS - started)) s of losing its compositor"
