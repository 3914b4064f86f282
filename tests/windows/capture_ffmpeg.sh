#!/usr/bin/env bash
# velmora-capture.exe --mp4 with an ffmpeg that ends at once, failing or not: the capture fails,
# says that ffmpeg ended early and what it said, leaves the MP4 it was to replace as it was, and
# removes its work folder from %TMP%. Windows refuses to delete a file that is still open, so the
# music the folder holds must be closed before the folder goes.
# Usage: capture_ffmpeg.sh WINE_RUN CAPTURE_EXE FFMPEG_EXE
source "$(dirname "$0")/lib.sh"
wine_run=$(realpath "$1")
mkdir "$E2E_WORK/bin" "$E2E_WORK/tmp" "$E2E_WORK/work"
cp "$2" "$E2E_WORK/bin/"
cp "$3" "$E2E_WORK/bin/ffmpeg.exe"
cd "$E2E_WORK/work"
printf 'old' >kept.mp4

for status in 1 0; do
    "$wine_run" cmd /c "set PATH=$(windows_path "$E2E_WORK/bin");%PATH%&& set TMP=$(windows_path "$E2E_WORK/tmp")&& \
set TEMP=$(windows_path "$E2E_WORK/tmp")&& set FAKE_FFMPEG_STATUS=$status&& \
$(windows_path "$E2E_WORK/bin/velmora-capture.exe") --frames 30 --mp4 kept.mp4 --quiet" \
        >"$E2E_WORK/capture.out" 2>"$E2E_WORK/capture.err" &&
        e2e_fail "ffmpeg ending with $status: the capture succeeded"
    grep -qF "ffmpeg ended before it had the whole video: Unknown encoder 'libx264'" "$E2E_WORK/capture.err" ||
        e2e_fail "ffmpeg ending with $status: the capture does not say why: $(cat "$E2E_WORK/capture.err")"
    [ "$(cat kept.mp4)" = old ] && [ "$(ls -A)" = kept.mp4 ] || e2e_fail "ffmpeg ending with $status: left $(ls -A)"
    [ -z "$(ls -A "$E2E_WORK/tmp")" ] ||
        e2e_fail "ffmpeg ending with $status: left in %TMP%: $(find "$E2E_WORK/tmp" -printf '%P ')"
done
echo "Windows capture: an ffmpeg that ends at once, with 1 or 0, leaves nothing behind"
