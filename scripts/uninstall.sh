#!/usr/bin/env bash
# make uninstall: removes what `make install` put in place, from the build
# directory's install rules (so it needs the build directory, not a list
# left by an earlier install). The rules are run into a scratch directory to
# learn the files, and those files are removed under DESTDIR and the prefix
# the build was configured with. TELVO's own directories go too; other
# directories that are left empty go only under a DESTDIR, which is a
# staging tree of its own (on the system, /usr/local/bin and the like stay).
set -euo pipefail
build=${1:?usage: uninstall.sh BUILD_DIR}
destdir=${DESTDIR:-}
destdir=${destdir%/}

stage=$(mktemp -d "${TMPDIR:-/tmp}/telvo-uninstall.XXXXXX")
trap 'rm -rf -- "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" >/dev/null

cd "$stage"
find . ! -type d -print0 | while IFS= read -r -d '' f; do
  target=$destdir/${f#./}
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f -- "$target"
    echo "-- Removed: $target"
  fi
done
find . -mindepth 1 -depth -type d -print0 | while IFS= read -r -d '' d; do
  target=$destdir/${d#./}
  case $target in
    */share/telvo | */share/doc/telvo) ;;
    *) [ -n "$destdir" ] || continue ;;
  esac
  rmdir -- "$target" 2>/dev/null || true
done
