#!/usr/bin/env bash
# velmora.exe's music under Wine through a private PulseAudio, as a Linux desktop plays a Windows
# program's sound: SDL picks WASAPI, which Wine hands to PulseAudio. The music must start when
# tick 100 is shown (within 100 ms), play without dropouts and have the level of the capture's
# WAV (sound_listen.sh records it). Wine names the program after its file and each of its streams
# itself ("audio stream #1").
# Wine's WASAPI keeps about 20 ms in hand, so now and then it drops a period or two for any
# program on a busy machine: the control is an ordinary Windows program's tone through the same
# Wine (control-tone.exe), and a dropout no longer than the control's own is Wine's. Windows keeps
# the thread that feeds its output at a priority Wine does not give it.
# Usage: sound.sh WINE_RUN VELMORA_EXE CONTROL_TONE_EXE CAPTURE SOUND_PROBE (the last two Linux builds)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../e2e/sound_servers.sh"
source "$(dirname "$0")/../e2e/sound_listen.sh"
wine_run=$(realpath "$1")
exe=$(realpath "$2")
tone=$(realpath "$3")
capture=$(realpath "$4")
probe=$(realpath "$5")

windows_use_display
cd "$E2E_WORK"
e2e_start_pulseaudio pulseaudio
sound_listen_prepare "$probe" "$capture"
HEARD_NAMES="velmora.exe "
HEARD_NAME_KEYS=application

start_heard_intro() { E2E_SYSTEM_AUDIO=1 windows_start_intro "$wine_run" "$exe"; }
end_heard_intro() { wmctrl -i -c "$E2E_WINDOW"; }
start_control_tone() {
    CONTROL_LIKE_INTRO=1
    PULSE_SINK=control "$wine_run" "$tone" >"tone-$1.log" 2>&1 &
    E2E_PIDS+=($!)
}
end_control_tone() { "$wine_run" taskkill /f /im control-tone.exe >>taskkill.log 2>&1 || true; }
listen_to ""
echo "Windows sound end-to-end: ok"
