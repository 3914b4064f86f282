#!/usr/bin/env bash
# The README's map is true: every path it names exists (a glob such as src/MainUnit.* matches a
# file), and, in a git checkout, every top-level folder and every folder of src/ is in the map.
#   readme_map.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: readme_map.sh SOURCE_DIR}
readme=$root/README.md
[ -f "$readme" ] || { echo "readme_map: no README.md in $root" >&2; exit 2; }

# The map: the first column of the block under "### Where things are". A line may name several
# folders; one without a folder of its own (intro/) is beside the line's first.
map_paths=$(awk '
  /^### Where things are/ { inside = 1; next }
  inside && /^```/ { if (open) exit; open = 1; next }
  inside && open {
    n = split(substr($0, 1, 29), names, " ")
    base = names[1]; sub(/[^\/]*\/?$/, "", base)
    top = names[1]; sub(/\/.*/, "", top)
    for (i = 1; i <= n; i++) {
      name = names[i]
      if (i > 1 && index(name, top "/") != 1) name = base name
      print name
    }
  }' "$readme")
[ -n "$map_paths" ] || { echo "readme_map: README.md has no map under \"### Where things are\"" >&2; exit 1; }
tops=$(sed 's|/.*||' <<<"$map_paths" | sort -u)

# Elsewhere in the README: any `quoted` path that starts in one of the map's top-level folders.
prose_paths=$(grep -o -- '`[^` ]*/[^` ]*`' "$readme" | tr -d '`' | while read -r path; do
  if grep -qxF -- "${path%%/*}" <<<"$tops"; then echo "$path"; fi
done)

missing=0
while read -r path; do
  [ -n "$path" ] || continue
  # shellcheck disable=SC2086 # the glob is meant to expand
  if ! compgen -G "$root/${path%/}" >/dev/null; then
    echo "README.md names $path, which does not exist" >&2
    missing=1
  fi
done < <(printf '%s\n%s\n' "$map_paths" "$prose_paths" | sort -u)

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  folders=$(git -C "$root" ls-files | awk -F/ 'NF > 1 { print $1 "/" } $1 == "src" && NF > 2 { print "src/" $2 "/" }' | sort -u)
  while read -r folder; do
    if ! grep -qF -- ">$folder" <<<"$(sed 's|^|>|' <<<"$map_paths")"; then
      echo "README.md's map leaves out $folder" >&2
      missing=1
    fi
  done <<<"$folders"
fi
exit $missing
