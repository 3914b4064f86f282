#!/usr/bin/env bash
# DLLs planted where Windows' classic search order would find them, under each name the intro,
# SDL or the capture tool might ask for, are never loaded: beside the program, in the working
# folder and in a folder on PATH. Each planted DLL leaves a file behind the moment it is mapped.
# Wine loads its own builtin DLL for some of these names wherever a copy lies; on Windows each of
# them is a real risk, and the programs keep to System32 (SetDefaultDllDirectories first thing,
# only KnownDLLs imported at start, the rest loaded later) and bind BassMod.dll by its full path.
# Where Wine cannot show it: a shcore.dll beside the program is loaded under Wine, as for any
# program with the same imports, SetDefaultDllDirectories or not; Wine's loader takes it, while
# on Windows shcore is a KnownDLL and comes from System32 alone. So shcore is not planted here.
# Usage: planted_dlls.sh WINE_RUN VELMORA_EXE CAPTURE_EXE PLANTED_DLL
source "$(dirname "$0")/lib.sh"
wine_run=$(realpath "$1")
names=(BassMod SDL2 version winmm dwmapi uxtheme dinput8 xinput1_4 hid dsound d3d9 d3d11 dxgi opengl32
       imm32 setupapi cfgmgr32 mmdevapi ole32 oleaut32 shell32 msvcrt libwinpthread-1 libgcc_s_seh-1 libstdc++-6)

windows_use_display
mkdir "$E2E_WORK/program" "$E2E_WORK/work" "$E2E_WORK/on-path" "$E2E_WORK/tmp"
cp "$2" "$3" "$E2E_WORK/program/"
for folder in program work on-path; do
    for name in "${names[@]}"; do cp "$4" "$E2E_WORK/$folder/$name.dll"; done
done
cd "$E2E_WORK/work"

loaded() { find "$E2E_WORK" -name '*.loaded' -printf '%P '; }
# Runs a program of the program folder from the working folder, with the planted folder first
# on PATH and a %TEMP% of the test's own.
in_planted() {
    local program=$1
    shift
    echo "set PATH=$(windows_path "$E2E_WORK/on-path");%PATH%&& set TMP=$(windows_path "$E2E_WORK/tmp")&& set TEMP=$(windows_path "$E2E_WORK/tmp")&& $(windows_path "$E2E_WORK/program/$program") $*"
}

# The intro, until its music plays from the library it wrote out and bound (tick 100 and on).
windows_start_intro "$wine_run" cmd /c "$(in_planted velmora.exe)"
music_bound() { ls "$E2E_WORK"/tmp/velmora-*/BassMod.dll; }
e2e_wait_for music_bound || e2e_fail "the intro never wrote its music library: $(cat "$E2E_WORK/intro.err")"
sleep 3
wmctrl -i -c "$E2E_WINDOW"
e2e_wait_intro 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "the intro: exit status $E2E_STATUS"
[ -z "$(loaded)" ] || e2e_fail "the intro loaded planted DLLs: $(loaded)"

# The capture tool, music and frames.
"$wine_run" cmd /c "$(in_planted velmora-capture.exe --frames 150 --wav tune.wav --png-dir frames --quiet)" \
    >"$E2E_WORK/capture.out" 2>"$E2E_WORK/capture.err" || e2e_fail "velmora-capture.exe: $(cat "$E2E_WORK/capture.err")"
[ -s tune.wav ] || e2e_fail "velmora-capture.exe wrote no WAV"
[ -z "$(loaded)" ] || e2e_fail "velmora-capture.exe loaded planted DLLs: $(loaded)"

# The witness itself works: loaded on purpose, it leaves its file.
"$wine_run" rundll32 "$(windows_path "$E2E_WORK/on-path/SDL2.dll")",DllMain >/dev/null 2>&1 || true
[ -e "$E2E_WORK/on-path/SDL2.dll.loaded" ] || e2e_fail "the planted DLL leaves no file when it is loaded"
echo "planted DLLs: none loaded (${#names[@]} names, 3 folders)"
