#!/usr/bin/env bash
# The Debian package as Debian's own checks and a user see it: built by cpack from the build
# tree, accepted by lintian without errors, its desktop entry and metainfo valid and pointing
# at what it installs, and its capture tool, unpacked into a private root (never installed on
# this machine), rendering the golden frames from the packaged files alone. Its programs and the
# music library the intro carries are hardened as Debian's own packages are.
# Usage: deb.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
golden="$(cd "$(dirname "$0")/../golden" && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/velmora_*_*.deb)
[[ $(basename "$deb") =~ ^velmora_[0-9.]+-[0-9]+_$(dpkg --print-architecture)\.deb$ ]] || fail "package name $(basename "$deb")"

# Errors fail; warnings are listed for a person to read (the README says why each is kept).
lintian --fail-on error "$deb" 2>/dev/null >"$work/lintian.txt" || fail "lintian: $(cat "$work/lintian.txt")"
sed 's/^/lintian: /' "$work/lintian.txt"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# One version everywhere: the package's, the changelog's and the metainfo's newest release.
version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$root/usr/share/doc/velmora/changelog.Debian.gz" | sed -n '1s/.*(\(.*\)).*/\1/p')
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root"/usr/share/metainfo/*.metainfo.xml | head -n 1)
[ "$changelog" = "$version" ] && [ "$release" = "${version%-*}" ] ||
    fail "versions differ: package $version, changelog $changelog, metainfo $release"
# velmora-capture --mp4 runs ffmpeg.
[ "$(dpkg-deb -f "$deb" Suggests)" = ffmpeg ] || fail "the package does not suggest ffmpeg"
desktop=$(ls "$root"/usr/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream.txt")"

# A menu entry works only if its program and its icon are where the desktop looks for them.
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/games/$program" ] || [ -x "$root/usr/bin/$program" ] || fail "Exec=$program is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
# Every size has its corners (all but) clear, so that a panel shows no square around the
# artwork, and its middle opaque.
for size in 16 24 32 48 64 128 256; do
    file="$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png"
    [ -f "$file" ] || fail "no ${size}x$size icon named $icon"
    alpha=$(convert "$file" -format '%wx%h %[fx:p{0,0}.a<0.1] %[fx:p{w-1,h-1}.a<0.1] %[fx:p{w/2,h/2}.a]' info:)
    [ "$alpha" = "${size}x$size 1 1 1" ] || fail "${size}x$size icon: size, clear corners and opaque middle are $alpha"
done

# Debian's hardening on both programs and on the music library, whose file in the build tree
# is the one the intro carries. Two verdicts of hardening-check are left to other means:
# - control-flow protection: Debian 12's C start files are not marked for it, so no program
#   linked there (not even its own) can carry the mark;
# - fortified calls, for the intro and the library: none of their calls has a buffer whose size
#   the compiler knows, so there is nothing to see; the compile commands show the flag instead.
hardening-check --nocfprotection "$root/usr/bin/velmora-capture" >"$work/hardening.txt" ||
    fail "hardening-check: $(cat "$work/hardening.txt")"
for binary in "$root/usr/games/velmora" "$build/musiclib/libbassmod.so"; do
    hardening-check --nocfprotection --nofortify "$binary" >"$work/hardening.txt" ||
        fail "hardening-check: $(cat "$work/hardening.txt")"
done
unfortified=$(grep '"command":' "$build/compile_commands.json" | grep -v -- -D_FORTIFY_SOURCE= || true)
[ -z "$unfortified" ] || fail "compiled without _FORTIFY_SOURCE: $unfortified"
for binary in "$root/usr/games/velmora" "$root/usr/bin/velmora-capture" "$build/musiclib/libbassmod.so"; do
    # grep reads to the end: with -q it could stop early, and readelf's broken pipe would then
    # read, under pipefail, as no such section.
    ! readelf -S "$binary" | grep '\.comment' >/dev/null || fail "$binary has a .comment section"
done

# The packaged capture tool, from an empty directory, with nothing of the build tree in reach.
mapfile -t arguments < <("$(dirname "$0")/../../scripts/capture-args" "$golden/capture.args")
mkdir "$work/run" "$work/tmp"
(cd "$work/run" && env -i PATH=/usr/bin:/bin HOME="$work/run" TMPDIR="$work/tmp" \
    "$root/usr/bin/velmora-capture" "${arguments[@]}" --png-dir "$work/frames" --quiet) ||
    fail "the packaged velmora-capture failed"
for frame in "$golden"/frame-*.png; do
    name=$(basename "$frame")
    [ -f "$work/frames/$name" ] || fail "the packaged capture did not write $name"
    difference=$(compare -metric AE "$frame" "$work/frames/$name" null: 2>&1) || true
    [ "$difference" = 0 ] || fail "$name differs from the golden frame in $difference pixels"
done
echo "package: ok ($(basename "$deb"), $(ls "$golden"/frame-*.png | wc -l) golden frames)"
