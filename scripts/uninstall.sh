#!/usr/bin/env bash
# make uninstall: removes what `make install` put in place, from the build
# directory's install rules (so it needs the build directory, not a list
# left by an earlier install). The rules are run into a scratch directory to
# learn the files, and those files are removed under DESTDIR (relative to
# the current directory when relative) and the prefix the build was
# configured with. A directory goes only when it is empty and the install
# noted that it made it.
set -euo pipefail
. "$(dirname "$0")/install-lib.sh"
build=$(realpath "${1:?usage: uninstall.sh BUILD_DIR}")
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
destdir=$(absolute_destdir)
note=$(install_note "$build")

stage_install "$build"
removed=0
while IFS= read -r -d '' f; do
  target=$destdir/${f#./}
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f -- "$target"
    echo "-- Removed: $target"
    removed=$((removed + 1))
  fi
done < <(cd "$stage" && find . ! -type d -print0)

declare -A made=()
if [ -f "$note" ]; then
  while IFS= read -r d; do
    if [ -n "$d" ]; then made[$d]=1; fi
  done <"$note"
fi
while IFS= read -r -d '' d; do
  if [ -n "${made[$d]:-}" ] && rmdir -- "$d" 2>/dev/null; then echo "-- Removed: $d/"; fi
done < <(install_dirs "$destdir")
# The note keeps the directories that are still there, and goes with the last.
if [ -f "$note" ]; then
  while IFS= read -r d; do
    if [ -d "$d" ]; then printf '%s\n' "$d"; fi
  done <"$note" >"$note.new"
  if [ -s "$note.new" ]; then mv -- "$note.new" "$note"; else rm -f -- "$note" "$note.new"; fi
fi
[ "$removed" -gt 0 ] || echo "-- Nothing of TELVO's was installed under $destdir$prefix"
