#!/usr/bin/env bash
# Runs a command (a browser test) beside a private PulseAudio, the sound server of a desktop, so
# the browser has a sound output to play the music to.
# Usage: with-pulseaudio.sh COMMAND...
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/sound_servers.sh"
e2e_start_pulseaudio pulseaudio
"$@"
