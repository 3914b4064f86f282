#!/usr/bin/env bash
# A build for another processor gives this machine's bytes: the golden capture (its PNG frames,
# the whole Y4M stream and the WAV) from its velmora-capture run under the emulator, and the icons
# it drew at build time (under the emulator too). Byte order, word size and floating-point
# rounding would all show here first.
# Usage: same-output.sh REFERENCE_BUILD THIS_BUILD CAPTURE [EMULATOR...]
set -euo pipefail
reference=$(realpath "$1")
build=$(realpath "$2")
capture=$(realpath "$3")
shift 3
emulator=("$@")
golden="$(cd "$(dirname "$0")/../golden" && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$reference/velmora-capture" ] || fail "no reference build in $reference (build this machine's first)"

mapfile -t arguments < <(sed -e 's/#.*//' "$golden/capture.args" | tr -s ' \t' '\n\n' | grep -v '^$')
# The capture from an empty directory with a private temp folder, as a user would start it.
run() {
    local name=$1
    shift
    mkdir -p "$work/$name/run" "$work/$name/tmp"
    (cd "$work/$name/run" && env -i PATH=/usr/bin:/bin HOME="$work/$name/run" TMPDIR="$work/$name/tmp" \
        "$@" "${arguments[@]}" --png-dir "$work/$name/frames" --wav "$work/$name/tune.wav" --y4m - --quiet |
        sha256sum >"$work/$name/y4m.sha256") || fail "$name capture failed"
}
run reference "$reference/velmora-capture"
run target "${emulator[@]}" "$capture"

cmp "$work/reference/y4m.sha256" "$work/target/y4m.sha256" >/dev/null || fail "the Y4M streams differ"
cmp "$work/reference/tune.wav" "$work/target/tune.wav" || fail "the WAV files differ"
diff -r "$work/reference/frames" "$work/target/frames" || fail "the PNG frames differ"
diff -r "$reference/packaging/icons" "$build/packaging/icons" || fail "the icons differ"
diff -r "$reference/packaging/web-icons" "$build/packaging/web-icons" || fail "the page's icons differ"
echo "same output: $(ls "$work/target/frames" | wc -l) frames, the Y4M stream, the WAV and $(find "$build/packaging/icons" "$build/packaging/web-icons" -name '*.png' | wc -l) icons"
