#!/usr/bin/env bash
# The tree reads the same on a case-insensitive file system (a checkout on Windows or macOS): no
# two paths differ only in case, and no quoted #include names a file of its own folder in another
# case than the file's (which a case-insensitive system would open, and Linux would pass over for
# another). scripts/case-insensitive builds the tree from such a folder in full.
#   case_names.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: case_names.sh SOURCE_DIR}
git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "case_names: $root is not a git checkout" >&2; exit 2; }
files=$(git -C "$root" ls-files)
faults=0

# Every file and folder, each once.
clashes=$(awk -F/ '{ path = ""; for (i = 1; i <= NF; i++) { path = path (i > 1 ? "/" : "") $i; print path } }' <<<"$files" |
  sort -u | awk '{ key = tolower($0); if (key in seen) print seen[key] " and " $0; else seen[key] = $0 }')
if [ -n "$clashes" ]; then
  sed 's/$/ differ only in case/' <<<"$clashes" >&2
  faults=1
fi

while read -r source; do
  folder=$(dirname "$source")
  while read -r included; do
    [ -n "$included" ] || continue
    [ -e "$root/$folder/$included" ] && continue
    wanted=$(tr '[:upper:]' '[:lower:]' <<<"$folder/$included")
    if match=$(grep -ixF -- "$wanted" <<<"$files"); then
      echo "$source includes \"$included\", which a case-insensitive checkout finds as $match" >&2
      faults=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$root/$source")
done < <(grep -E '\.(c|cc|cpp|h|hpp)$' <<<"$files")
exit $faults
