#!/usr/bin/env bash
# A build for another processor, as its Debian package: cpack makes it from the build tree,
# lintian accepts it as it does this machine's, its control names the architecture and its
# libraries' packages, and it holds the files this machine's holds. Its own velmora-capture,
# unpacked from it (never installed) and run under the emulator, gives this machine's bytes: the
# golden capture's PNG frames, the whole Y4M stream and the WAV. The icons it carries and the page's, drawn at build time under the emulator, are
# this machine's bytes too. Byte order, word size and floating-point rounding would show here first.
# Usage: same-output.sh REFERENCE_BUILD THIS_BUILD ARCH [EMULATOR...]
set -euo pipefail
reference=$(realpath "$1")
build=$(realpath "$2")
arch=$3
shift 3
emulator=("$@")
golden="$(cd "$(dirname "$0")/../golden" && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$reference/velmora-capture" ] || fail "no reference build in $reference (build this machine's first)"

# package BUILD OUT: the build tree's .deb, made by cpack into OUT; its path on stdout.
package() {
    (umask 022 && cpack --config "$1/CPackConfig.cmake" -G DEB -B "$2") >"$2.log" 2>&1 ||
        fail "cpack: $(cat "$2.log")"
    ls "$2"/velmora_*.deb
}
deb=$(package "$build" "$work/out")
[[ $(basename "$deb") =~ ^velmora_[0-9.]+-[0-9]+_$arch\.deb$ ]] || fail "package name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "control names $(dpkg-deb -f "$deb" Architecture)"
[[ $(dpkg-deb -f "$deb" Depends) == *libsdl2-2.0-0* ]] || fail "Depends lacks SDL: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error "$deb" 2>/dev/null >"$work/lintian.txt" || fail "lintian: $(cat "$work/lintian.txt")"
# The same files as this machine's package, with the same modes.
contents() { dpkg-deb -c "$1" | awk '{ print $1, $6 }'; }
diff <(contents "$(package "$reference" "$work/reference-out")") <(contents "$deb") ||
    fail "the package's files differ from this machine's"
dpkg-deb -x "$deb" "$work/root"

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
run target "${emulator[@]}" "$work/root/usr/bin/velmora-capture"

cmp "$work/reference/y4m.sha256" "$work/target/y4m.sha256" >/dev/null || fail "the Y4M streams differ"
cmp "$work/reference/tune.wav" "$work/target/tune.wav" || fail "the WAV files differ"
diff -r "$work/reference/frames" "$work/target/frames" || fail "the PNG frames differ"
diff -r "$reference/packaging/icons" "$work/root/usr/share/icons/hicolor" || fail "the icons differ"
diff -r "$reference/packaging/web-icons" "$build/packaging/web-icons" || fail "the page's icons differ"
echo "same output: $(basename "$deb"), $(ls "$work/target/frames" | wc -l) frames, the Y4M stream, the WAV" \
    "and $(find "$work/root/usr/share/icons" "$build/packaging/web-icons" -name '*.png' | wc -l) icons"
