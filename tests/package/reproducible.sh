#!/usr/bin/env bash
# The package is reproducible: the last commit, cloned twice to different paths and built by
# `make deb` in each under a different umask and time zone, gives two identical .deb files.
# ccache stays out of it: a cached object would hide a path that leaks into a fresh one. For
# another architecture the second build has a sysroot of its own, at another path too.
# Usage: reproducible.sh [ARCH]   (make reproducible [ARCH=...]; takes two whole builds)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=${1:-$(dpkg --print-architecture)}
build_dir=build
[ "$arch" = "$(dpkg --print-architecture)" ] || build_dir=build-$arch
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# build DIR UMASK TZ CACHE: a fresh clone at DIR, its package's path on stdout.
build() {
    git clone -q --shared "$root" "$1"
    git -C "$1" checkout -q --detach "$commit"
    (cd "$1" && umask "$2" && env -u SOURCE_DATE_EPOCH TZ="$3" XDG_CACHE_HOME="$4" CCACHE_DISABLE=1 \
        make deb ARCH="$arch" >"$1.log" 2>&1) || fail "make deb in $1: $(tail -n 20 "$1.log")"
    ls "$1/$build_dir"/velmora_*.deb
}
first=$(build "$work/a" 022 UTC "${XDG_CACHE_HOME:-$HOME/.cache}")
second=$(build "$work/somewhere/much/deeper/b" 002 Pacific/Auckland "$work/cache")

if ! cmp -s "$first" "$second"; then
    # Name what differs, to start from: the archive's members, the files' metadata, their bytes.
    dpkg-deb -R "$first" "$work/unpacked-a"
    dpkg-deb -R "$second" "$work/unpacked-b"
    fail "the packages differ:
$(diff <(ar tv "$first") <(ar tv "$second"))
$(diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second"))
$(diff -rq "$work/unpacked-a" "$work/unpacked-b")"
fi
echo "reproducible: ok ($(basename "$first"), sha256 $(sha256sum "$first" | cut -d' ' -f1))"
