#!/usr/bin/env bash
# make uninstall: removes what `make install` put in place, from the build
# directory's install rules (so it needs the build directory, not a list
# left by an earlier install). The rules are run into a scratch directory to
# learn the files, and those files are removed under DESTDIR and the prefix
# the build was configured with.
set -euo pipefail
build=$(realpath "${1:?usage: uninstall.sh BUILD_DIR}")
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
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
# Directories left empty go too, except, on the system itself, the prefix's
# standard ones and the one zsh's package keeps for everyone.
find . -mindepth 1 -depth -type d -print0 | while IFS= read -r -d '' d; do
  target=$destdir/${d#./}
  if [ -z "$destdir" ]; then
    case ${target#"$prefix"} in
      /?*) ;;
      *) continue ;;  # the prefix itself and what lies above it
    esac
    case ${target#"$prefix"/} in
      bin | share | share/man | share/man/man1 | share/doc | share/zsh | share/zsh/site-functions) continue ;;
    esac
  fi
  rmdir -- "$target" 2>/dev/null || true
done
