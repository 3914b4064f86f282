#!/usr/bin/env bash
# velmora-capture as a user runs it: help and bad values, a short capture twice with identical
# files, a reader that goes away, Ctrl+C and a closed terminal, an ffmpeg that is stuck, and the
# MP4 where ffmpeg is installed. Nothing may be left in the temp directory.
set -euo pipefail
capture="$1"
work="$(mktemp -d)"
# A stuck stand-in ffmpeg that a failed check left running goes with its whole group.
trap '[ ! -s "$work/stuck.pid" ] || kill -KILL -"$(cat "$work/stuck.pid")" 2>/dev/null || true; rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
no_temp_files() { [ -z "$(ls -A "$TMPDIR")" ] || fail "temp files left after $1: $(ls -A "$TMPDIR")"; }

"$capture" --help | grep -q "^Usage: velmora-capture" || fail "--help"
set +e
message="$("$capture" --rate 90 --wav x.wav 2>&1)"; status=$?
set -e
[ "$status" -eq 2 ] || fail "a bad rate exits with $status, not 2"
grep -q -- "--rate: 90 is out of range (1 to 66)" <<<"$message" || fail "bad rate message: $message"

# A number past what the option's type holds is out of range too, not "not a whole number".
set +e
message="$("$capture" --frames 99999999999 --wav x.wav 2>&1)"; status=$?
set -e
[ "$status" -eq 2 ] && grep -q -- "--frames: 99999999999 is out of range" <<<"$message" || fail "huge number: $message"

# A full disk (/dev/full takes the open and refuses the bytes): an error, not an empty frame.
mkdir full
ln -s /dev/full full/frame-000000.png
set +e
"$capture" --frames 1 --png-dir full --quiet 2>err.txt; status=$?
set -e
[ "$status" -eq 1 ] || fail "a full disk exits with $status, not 1"
grep -q "frame-000000.png: No space left on device" err.txt || fail "full disk message: $(cat err.txt)"

# An intro that cannot start (its text file is a directory) says why, once.
mkdir cannot-start cannot-start/velmora.dll
set +e
(cd cannot-start && "$capture" --frames 1 --wav x.wav --quiet 2>../err.txt); status=$?
set -e
[ "$status" -eq 1 ] || fail "an intro that cannot start exits with $status, not 1"
[ "$(grep -c "velmora.dll" err.txt)" -eq 1 ] || fail "the start error is not said exactly once: $(cat err.txt)"
no_temp_files "the failed starts"

# Existing files are replaced only by complete ones: a capture that fails leaves them as they
# were, and a link is replaced by the file, its target left alone.
printf 'keep1234' >keep.wav
cp keep.wav target.y4m
ln -s target.y4m link.y4m
set +e
(cd cannot-start && "$capture" --frames 1 --wav ../keep.wav --y4m ../link.y4m --quiet 2>/dev/null); status=$?
set -e
[ "$status" -eq 1 ] || fail "a capture that cannot start exits with $status, not 1"
[ "$(cat keep.wav)" = keep1234 ] && [ -L link.y4m ] || fail "a failed capture changed the files it was to replace"
leftovers() { ls -A | grep -e '^\.' -e '\.part$' || true; }
[ -z "$(leftovers)" ] || fail "a failed capture left: $(leftovers)"
"$capture" --frames 1 --wav keep.wav --y4m link.y4m --quiet
[ "$(head -c 4 keep.wav)" = RIFF ] && [ ! -L link.y4m ] && [ "$(head -c 9 link.y4m)" = YUV4MPEG2 ] ||
  fail "a capture did not replace the files"
[ "$(cat target.y4m)" = keep1234 ] || fail "a capture wrote through a link"

# Two outputs that name one file are refused, by another name for it too, before it exists as well.
mkdir sub
ln -sf keep.wav link-to-keep.wav
for names in "keep.wav keep.wav" "keep.wav ./keep.wav" "keep.wav link-to-keep.wav" "new.wav ./new.wav" \
             "new.wav sub/../new.wav" "new.wav $work/new.wav"; do
  read -r first second <<<"$names"
  set +e
  message="$("$capture" --frames 1 --wav "$first" --y4m "$second" 2>&1)"; status=$?
  set -e
  [ "$status" -eq 2 ] && grep -q -- "--wav and --y4m name the same file" <<<"$message" ||
    fail "one file twice ($names): $message"
done
[ ! -e new.wav ] || fail "a refused capture wrote new.wav"
rm -r keep.wav target.y4m link.y4m link-to-keep.wav sub

# 130 frames: the band's first 29 frames and 30 ticks of music.
for run in one two; do
  "$capture" --frames 130 --png-dir "$run/png" --wav "$run/tune.wav" --y4m "$run/video.y4m" --chroma 420 --quiet
done
diff -r one two >/dev/null || fail "two runs of the same capture differ"
[ "$(ls one/png | wc -l)" -eq 130 ] || fail "expected 130 PNG frames"
[ "$(stat -c %s one/tune.wav)" -eq $((44 + 30 * 735 * 4)) ] || fail "WAV size"
header="$(head -n 1 one/video.y4m)"
[ "$(stat -c %s one/video.y4m)" -eq $((${#header} + 1 + 130 * (6 + 320 * 240 * 3 / 2))) ] || fail "Y4M size"
no_temp_files "the short captures"

# A reader that stops early: a clear error, and the intro still cleans up.
set +e
"$capture" --y4m - --quiet 2>err.txt | head -c 1000 >/dev/null
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 1 ] || fail "a closed pipe exits with $status, not 1"
grep -q "cannot write the video stream to standard output" err.txt || fail "closed pipe message: $(cat err.txt)"
no_temp_files "a closed pipe"

# Ctrl+C and a closed terminal: the files written so far are complete. SIGINT as a terminal's
# Ctrl+C sends it: a background job would start with it ignored, and keep it so.
for signal in INT HUP; do
  rm -rf stopped && mkdir stopped
  env --default-signal=INT "$capture" --wav stopped/long.wav --y4m stopped/long.y4m --png-dir stopped/png --quiet 2>err.txt &
  pid=$!
  sleep 1
  kill -"$signal" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" -eq 130 ] || fail "SIG$signal: the capture exits with $status, not 130"
  size="$(stat -c %s stopped/long.wav)"
  declared="$(od -An -tu4 -j40 -N4 stopped/long.wav | tr -d ' ')"
  [ "$declared" -eq $((size - 44)) ] || fail "SIG$signal: the WAV declares $declared data bytes, holds $((size - 44))"
  header="$(head -n 1 stopped/long.y4m)"
  [ $(($(stat -c %s stopped/long.y4m) - ${#header} - 1)) -gt 0 ] &&
    [ $((($(stat -c %s stopped/long.y4m) - ${#header} - 1) % (6 + 320 * 240 * 3))) -eq 0 ] ||
    fail "SIG$signal: the Y4M ends mid-frame"
  last="$(ls stopped/png | tail -n 1)"
  [ "$(tail -c 8 "stopped/png/$last" | head -c 4)" = IEND ] || fail "SIG$signal: the last PNG, $last, is cut short"
  no_temp_files "SIG$signal"
done

# A capture that is killed cannot tidy up: what it wrote stays beside its output, in plain sight
# and named after it, for the user to keep or delete.
"$capture" --y4m big.y4m --quiet &
pid=$!
for _ in $(seq 100); do [ -z "$(ls big.y4m.*.part 2>/dev/null)" ] || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" || true
ls big.y4m.*.part >/dev/null 2>&1 || fail "the killed capture's part is not beside big.y4m: $(ls -A)"
[ -z "$(ls -A | grep '^\.')" ] || fail "the killed capture left a hidden file: $(ls -A | grep '^\.')"
rm big.y4m.*.part

# A stand-in for ffmpeg, so these checks run where it is not installed: it says how it was called,
# writes its output file at once and reads the video stream to its end.
mkdir fake-bin
cat >fake-bin/ffmpeg <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >>"$FAKE_FFMPEG_LOG"
for argument; do last="$argument"; done
echo written >"${last#file:}"
for argument; do [ "$argument" != "-" ] || exec cat >/dev/null; done
EOF
chmod +x fake-bin/ffmpeg
export FAKE_FFMPEG_LOG="$work/ffmpeg.log"

# A capture killed mid-way leaves its work folder; the next one removes that, and only that: a
# user's folder of the same pattern stays as it is.
PATH="$work/fake-bin:$PATH" "$capture" --mp4 killed.mp4 --quiet &
pid=$!
for _ in $(seq 100); do [ -z "$(ls "$TMPDIR"/velmora-capture-*/video.mp4 2>/dev/null)" ] || break; sleep 0.1; done
kill -KILL "$pid"
wait "$pid" || true
[ -n "$(ls "$TMPDIR"/velmora-capture-*/music.wav 2>/dev/null)" ] || fail "the killed capture left no work folder"
mkdir -m 700 "$TMPDIR/velmora-capture-frames1"
touch "$TMPDIR/velmora-capture-frames1/frame-000000.png" "$TMPDIR/velmora-capture-frames1/music.wav"
PATH="$work/fake-bin:$PATH" "$capture" --frames 1 --mp4 swept.mp4 --quiet
[ "$(ls -A "$TMPDIR")" = "velmora-capture-frames1" ] || fail "left after the sweep: $(ls -A "$TMPDIR")"
[ "$(ls -A "$TMPDIR/velmora-capture-frames1" | tr '\n' ' ')" = "frame-000000.png music.wav " ] ||
  fail "the user's folder was touched: $(ls -A "$TMPDIR/velmora-capture-frames1")"
rm -r "$TMPDIR/velmora-capture-frames1" killed.mp4.*.part

# A path that begins with "-" (or holds a ":") reaches ffmpeg as a file name, never as an option.
: >"$FAKE_FFMPEG_LOG"
PATH="$work/fake-bin:$PATH" "$capture" --frames 1 --mp4 -version --wav a:b.wav --quiet
[ -e ./-version ] || fail "no MP4 named -version"
paths="$(grep -e '\.mp4$' -e 'wav$' -e 'version' "$FAKE_FFMPEG_LOG")"
[ -z "$(grep -v '^file:' <<<"$paths")" ] || fail "ffmpeg is given paths it may take for options: $paths"
no_temp_files "the stand-in ffmpeg"

# An ffmpeg that ends at once, failing or not, or that says it succeeded and wrote nothing: the
# capture fails with the reason, the MP4 it was to replace stays, and nothing is left behind.
mkdir broken-bin
printf 'old' >kept.mp4
while IFS='|' read -r reason broken; do
  printf '#!/bin/sh\n%s\n' "$broken" >broken-bin/ffmpeg
  chmod +x broken-bin/ffmpeg
  set +e
  PATH="$work/broken-bin:$PATH" "$capture" --frames 30 --mp4 kept.mp4 --quiet 2>err.txt; status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$broken: the capture exits with $status, not 1"
  grep -qF "velmora-capture: $reason" err.txt || fail "$broken: the capture does not say why: $(cat err.txt)"
  [ "$(cat kept.mp4)" = old ] && [ -z "$(leftovers)" ] ||
    fail "$broken: kept.mp4 is replaced or a part is left: $(ls -A)"
  no_temp_files "$broken"
done <<'EOF'
ffmpeg ended before it had the whole video: Unknown encoder 'libx264'|echo "Unknown encoder 'libx264'" >&2; exit 1
ffmpeg ended before it had the whole video, without a message|exit 0
ffmpeg wrote nothing to kept.mp4|for a; do [ "$a" != - ] || exec cat >/dev/null; done
EOF
rm kept.mp4

# An ffmpeg that never reads, or reads and never exits: a signal still ends the capture within a
# few seconds, ends ffmpeg with all it started, and removes the work folder.
mkdir stuck-bin
for stuck in 'exec sleep 300' 'cat >/dev/null; exec sleep 300'; do
  printf '#!/bin/sh\necho $$ >"%s"\n%s\n' "$work/stuck.pid" "$stuck" >stuck-bin/ffmpeg
  chmod +x stuck-bin/ffmpeg
  rm -f stuck.pid
  PATH="$work/stuck-bin:$PATH" "$capture" --frames 30 --mp4 stuck.mp4 --quiet 2>err.txt &
  pid=$!
  for _ in $(seq 100); do [ ! -s stuck.pid ] || break; sleep 0.1; done
  [ -s stuck.pid ] || fail "$stuck: the stand-in ffmpeg did not start"
  sleep 1
  kill -TERM "$pid"
  timeout 20 tail --pid="$pid" -f /dev/null || fail "$stuck: SIGTERM did not end the capture within 20 s"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" -eq 130 ] || fail "$stuck: the capture exits with $status, not 130"
  grep -q 'ffmpeg had not finished 5 s after the interrupt and was ended' err.txt ||
    fail "$stuck: the capture does not say why: $(cat err.txt)"
  ! kill -0 "$(cat stuck.pid)" 2>/dev/null || fail "$stuck: ffmpeg still runs"
  no_temp_files "$stuck"
done

if command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null; then
  "$capture" --frames 180 --mp4 short.mp4 --quiet
  duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 short.mp4)"
  [ "$duration" = "3.000000" ] || fail "MP4 of 180 frames at 60 fps lasts $duration s"
  no_temp_files "the MP4"
else
  echo "ffmpeg is not installed: MP4 not checked"
fi
echo "velmora-capture: all checks passed"
