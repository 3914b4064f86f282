#!/usr/bin/env bash
# velmora.exe under Wine on Xvfb with openbox, as a Windows user meets it, started from a folder
# and with a %TEMP% whose names are in other scripts: the band shows where it belongs, and
# closing the window, Escape and taskkill each end it with its private folder gone, also without
# a sound output. After taskkill /f the folder stays; the next start removes it and leaves alone a
# folder of the same pattern that is not a run's.
# Wine shows the private folder's rules only in part: it does not enforce the folder's DACL and
# lets a folder be renamed while a file in it is open. On Windows the DACL keeps every other
# user out, and the open marker keeps the folder's name from being taken over during the run.
# Usage: intro.sh WINE_RUN VELMORA_EXE
source "$(dirname "$0")/lib.sh"
wine_run=$(realpath "$1")
exe=$(realpath "$2")
# Names in any script reach Wine as they are.
export LC_ALL=C.UTF-8

windows_use_display
home="$E2E_WORK/J$(printf '\xc3\xb6')rg-$(printf '\xe9\x9f\xb3\xe6\xa5\xbd')"
tmp="$home/Temp"
mkdir -p "$tmp"
cd "$home"


# Starts velmora.exe with %TMP% and %TEMP% in tmp. Wine sets both from its registry for every
# program, so cmd sets them for this one.
start_intro() {
    local temp
    temp=$(windows_path "$tmp")
    windows_start_intro "$wine_run" cmd /c "set TMP=$temp&& set TEMP=$temp&& $(windows_path "$exe")"
}

# The run folders in tmp, one a line.
run_folders() { ls "$tmp" | grep '^velmora-' || true; }
# True once a run folder not in BEFORE holds the tune (tick 100); sets RUN_FOLDER to it.
new_run_written() {
    RUN_FOLDER=$(comm -13 <(echo "$BEFORE") <(run_folders) | head -n 1)
    [ -n "$RUN_FOLDER" ] && [ -e "$tmp/$RUN_FOLDER/Module.mod" ]
}
start_run() {
    BEFORE=$(run_folders)
    start_intro
    e2e_wait_for new_run_written || e2e_fail "no run folder with the tune in $tmp: $(ls -R "$tmp")"
    new_run_written
}
# Waits for the intro to end with status 0 and nothing of it left in tmp but KEPT (a pattern).
ended_clean() {
    e2e_wait_intro 30
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$1: exit status $E2E_STATUS"
    [ -z "$(ls -A "$tmp" | grep -v -x -e "${2:-}")" ] || e2e_fail "$1: left behind: $(ls -R "$tmp")"
}
taskkill() { "$wine_run" taskkill "$@" /im velmora.exe >>"$E2E_WORK/taskkill.log" 2>&1; }

# 1. The band, then the window closed through the window manager.
start_run
band_open() { e2e_screenshot band.png && [ "$(e2e_colours band.png 320x3+0+70)" = "65,80,148" ]; }
e2e_wait_for band_open || e2e_fail "rows 70-72 never showed the band colour: $(e2e_colours band.png 320x3+0+70)"
[ "$(e2e_colours band.png 320x70+0+0)" = "0,0,0" ] || e2e_fail "rows 0-69 are not black"
[ "$(e2e_colours band.png 320x70+0+170)" = "0,0,0" ] || e2e_fail "rows 170-239 are not black"
wmctrl -i -c "$E2E_WINDOW"
ended_clean "closing the window"

# 2. Escape, which counts from tick 301 on: pressed until the intro has played its exit.
start_run
escape_ends_intro() {
    xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || true
    xdotool key --window "$E2E_WINDOW" Escape 2>/dev/null || true
    timeout 3 tail --pid="$E2E_INTRO_PID" -f /dev/null
}
e2e_wait_until 120 escape_ends_intro || e2e_fail "the intro did not end within 120 s of Escape"
ended_clean Escape

# 3. taskkill, which asks the window to close as Windows' own tools do.
start_run
taskkill
ended_clean taskkill

# 4. taskkill /f ends the process on the spot: its folder stays, and the next start removes it
#    but not a user's folder that only looks like a run's.
start_run
dead=$RUN_FOLDER
taskkill /f
timeout 30 tail --pid="$E2E_INTRO_PID" -f /dev/null || e2e_fail "taskkill /f: the intro did not end"
[ -e "$tmp/$dead/Module.mod" ] || e2e_fail "taskkill /f: the folder went, so nothing was left to sweep"
mkdir "$tmp/velmora-Notes1"
echo "mine" >"$tmp/velmora-Notes1/todo.txt"
start_run
[ ! -e "$tmp/$dead" ] || e2e_fail "the next start left the dead run's folder: $(ls -R "$tmp/$dead")"
[ "$(cat "$tmp/velmora-Notes1/todo.txt")" = mine ] || e2e_fail "the next start touched a user's folder"
wmctrl -i -c "$E2E_WINDOW"
ended_clean "closing the window after a sweep" velmora-Notes1
rm -r "$tmp/velmora-Notes1"

# 5. Without a sound output (a driver that cannot open): the library, bound for a start that
#    failed, is released at the end, and its folder goes like any other.
SDL_AUDIODRIVER=no-such-driver start_run
wmctrl -i -c "$E2E_WINDOW"
ended_clean "closing the window without a sound output"
echo "Windows intro end-to-end: ok"
