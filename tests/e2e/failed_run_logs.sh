#!/usr/bin/env bash
# A failed end-to-end run keeps its logs: copied beside the test, said where, and their ends
# printed with the failure; the work directory itself still goes.
set -euo pipefail
lib="$(dirname "$(realpath "$0")")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

set +e
bash -c 'source "$1"
         e2e_start_display 320x240x24
         echo "$E2E_WORK" >work-dir
         echo "what the intro said" >"$E2E_WORK/intro.err"
         e2e_fail "on purpose"' failing-run "$lib" 2>err.txt
status=$?
set -e
[ "$status" = 1 ] || fail "the failing run exited with $status: $(cat err.txt)"
kept=$(sed -n 's/^logs of this failed run kept in //p' err.txt)
[ -n "$kept" ] || fail "no word where the logs are: $(cat err.txt)"
case "$kept" in "$work"/e2e-logs/*) ;; *) fail "logs kept outside the test's directory: $kept" ;; esac
for log in xvfb.log openbox.log intro.err; do [ -f "$kept/$log" ] || fail "$log not kept: $(ls "$kept")"; done
grep -q "what the intro said" "$kept/intro.err" || fail "intro.err kept without its text"
grep -q "what the intro said" err.txt || fail "the logs' ends are not printed"
[ ! -e "$(cat work-dir)" ] || fail "the work directory was left behind"
echo "failed run logs: ok"
