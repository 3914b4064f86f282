#!/usr/bin/env bash
# The protections of each Windows program and library, read from its PE headers:
# - ASLR with a high-entropy (64-bit) base: DYNAMIC_BASE and HIGH_ENTROPY_VA;
# - data never executed: NX_COMPAT;
# - the stack protector linked in (libssp's report of a smashed stack is in the file only when
#   the compiler's checks call it);
# - only Windows' own DLLs imported, each from the list below, so a file carries every library
#   of ours inside itself. The list is the KnownDLLs that Windows maps from System32 whatever
#   folder a program starts in, so that no DLL planted beside a program is taken for one of
#   them before the program has run its first line. Anything else is loaded later, from System32
#   alone (delayed imports and LoadLibraryExW).
# Usage: pe_checks.sh FILE...
set -euo pipefail

system_dlls=(
  kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll imm32.dll
  setupapi.dll msvcrt.dll rpcrt4.dll shlwapi.dll ws2_32.dll comdlg32.dll
)
objdump=x86_64-w64-mingw32-objdump
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for file in "$@"; do
  headers=$("$objdump" -p "$file") || { fail "$file: no PE headers"; continue; }
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || fail "$file: $flag is not set"
  done
  grep -aq 'stack smashing detected' "$file" || fail "$file: no stack protector"
  while read -r dll; do
    lower=${dll,,}
    [[ " ${system_dlls[*]} " == *" $lower "* ]] || fail "$file imports $dll, which is not one of Windows' own known DLLs"
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
  echo "$file: $(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | sort -f | tr '\n' ' ')"
done
[ "$failures" -eq 0 ]
