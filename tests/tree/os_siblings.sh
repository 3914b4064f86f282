#!/usr/bin/env bash
# Every OS service that a system implements has its same-named sibling in every system's folder:
# os/include/os/X.h with os/posix/X.cpp has os/windows/X.cpp, and the other way round.
#   os_siblings.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: os_siblings.sh SOURCE_DIR}
[ -d "$root/os/include/os" ] || { echo "os_siblings: no OS layer in $root/os" >&2; exit 2; }
systems=(posix windows)
faults=0
for interface in "$root"/os/include/os/*.h; do
  service=$(basename "$interface" .h)
  present=()
  for system in "${systems[@]}"; do
    [ -f "$root/os/$system/$service.cpp" ] && present+=("$system")
  done
  if [ ${#present[@]} -gt 0 ] && [ ${#present[@]} -lt ${#systems[@]} ]; then
    echo "os/include/os/$service.h is implemented in os/${present[*]}/ only; each system's folder needs $service.cpp" >&2
    faults=1
  fi
done
exit $faults
