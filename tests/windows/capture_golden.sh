#!/usr/bin/env bash
# velmora-capture.exe under Wine renders the golden frames byte for byte, and the tune sample for
# sample as the Linux capture does: the same intro and the same mixer on both systems.
# Usage: capture_golden.sh WINE_RUN CAPTURE_EXE LINUX_CAPTURE GOLDEN_DIR
set -euo pipefail
wine_run=$1 capture=$2 linux_capture=$3 golden=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-wine-capture.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$linux_capture" ] || fail "no Linux capture at $linux_capture (make build-tests builds it)"

mapfile -t arguments < <("$(dirname "$0")/../../scripts/capture-args" "$golden/capture.args")
# Empty working folders: the built-in texts, whatever velmora.dll lies around.
mkdir "$work/windows" "$work/linux"
(cd "$work/windows" && "$wine_run" "$capture" "${arguments[@]}" --png-dir frames --wav tune.wav --quiet) ||
    fail "velmora-capture.exe failed"
(cd "$work/linux" && "$linux_capture" "${arguments[@]}" --png-dir frames --wav tune.wav --quiet) || fail "the Linux capture failed"

[ "$(cd "$golden" && ls frame-*.png)" = "$(cd "$work/windows/frames" && ls)" ] ||
    fail "frames written: $(ls "$work/windows/frames" | tr '\n' ' ')"
for frame in "$golden"/frame-*.png; do
    cmp -s "$frame" "$work/windows/frames/$(basename "$frame")" || fail "$(basename "$frame") differs from the golden frame"
done
cmp "$work/linux/tune.wav" "$work/windows/tune.wav" || fail "the WAV differs from the Linux capture's"
echo "Windows capture: $(ls "$golden"/frame-*.png | wc -l) golden frames and the WAV ($(stat -c %s "$work/windows/tune.wav") bytes) identical"
