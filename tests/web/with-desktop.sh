#!/usr/bin/env bash
# Runs a command (a browser test) on a private X server beside a private PulseAudio: a browser
# that cannot run headless (WebKitGTK) gets a display, and a sound output to play the music to.
# Usage: with-desktop.sh COMMAND...
source "$(dirname "$0")/../e2e/lib.sh"
e2e_start_x_server 1280x1024x24
bash "$(dirname "$0")/with-pulseaudio.sh" "$@"
