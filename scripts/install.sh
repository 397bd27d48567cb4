#!/usr/bin/env bash
# make install: the build directory's install rules under DESTDIR (relative
# to the current directory when relative) and the prefix the build was
# configured with, the program stripped, as `cmake --install --strip` does.
# First it notes each directory that the install is about to make, so that
# make uninstall removes those and no other: never a directory that was
# there before (/usr/share/fish/vendor_functions.d is fish's own).
set -euo pipefail
. "$(dirname "$0")/install-lib.sh"
build=$(realpath "${1:?usage: install.sh BUILD_DIR}")
destdir=$(absolute_destdir)
note=$(install_note "$build")

stage_install "$build"
made=()
while IFS= read -r -d '' d; do
  [ -e "$d" ] || [ -L "$d" ] || [[ $d == *$'\n'* ]] || made+=("$d")
done < <(install_dirs "$destdir")
if [ ${#made[@]} -gt 0 ]; then
  { [ ! -f "$note" ] || cat -- "$note"; printf '%s\n' "${made[@]}"; } | sort -u >"$note.new"
  mv -- "$note.new" "$note"
  # `sudo make install` leaves the build directory its owner's.
  chown --reference="$build" -- "$note" 2>/dev/null || true
fi
DESTDIR=$destdir cmake --install "$build" --strip
