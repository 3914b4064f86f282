# What the Windows programs' tests share: the end-to-end helpers, on the display of the Windows
# test run, and paths as a program under Wine sees them.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# The run's display, with openbox on it (windows/scripts/wine-display): the Wine session lives
# there, so every Windows test shows its windows on it.
windows_use_display() {
    local state=${VELMORA_WINEPREFIX:?VELMORA_WINEPREFIX names the Wine prefix}.display
    [ -f "$state" ] || e2e_fail "no display for the Windows tests (ctest starts it: wine_display_start)"
    DISPLAY=$(head -n 1 "$state")
    export DISPLAY
}

# A path as a Windows program sees it: Wine shows the Linux root as drive Z:.
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

# The Wine session ends with the test, and with it whatever a failed check left running (the
# test's own cleanup ends only the wine-run it started, not the Windows programs behind it).
# The status goes to the cleanup as an argument: restored by a failing command instead, it would
# end the trap there under set -e, and a failed test would leave its servers behind.
windows_end_session() { WINEPREFIX=$VELMORA_WINEPREFIX /usr/lib/wine/wineserver64 -k 2>/dev/null || true; }
trap 'status=$?; windows_end_session; e2e_cleanup "$status"' EXIT

# e2e_start_intro once the last intro's window has gone: a window that Wine has not yet taken
# down after a program was ended would be taken for the new one's.
windows_start_intro() {
    no_intro_window() { ! e2e_find_intro_window; }
    e2e_wait_for no_intro_window || e2e_fail "the last intro's window is still there"
    e2e_start_intro "$@"
}
