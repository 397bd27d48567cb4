# Sourced by install.sh and uninstall.sh: where the build directory's
# install rules put things, and the note of the directories an install made.

# DESTDIR as an absolute path (none stays none): a relative one is taken
# from the current directory, where make runs; "..", "." and the last "/"
# are taken off as written, links are not followed.
absolute_destdir() {
  local d=${DESTDIR:-}
  [ -z "$d" ] || d=$(realpath -ms -- "$d")
  [ "$d" != / ] || d=
  printf '%s' "$d"
}

# Runs the install rules of build into a scratch directory, $stage, which
# then holds what an install puts under DESTDIR; it goes when the shell ends.
stage_install() {
  stage=$(mktemp -d "${TMPDIR:-/tmp}/telvo-install.XXXXXX")
  trap 'rm -rf -- "$stage"' EXIT
  DESTDIR=$stage cmake --install "$1" >/dev/null
}

# The directories an install under destdir ($1) needs, NUL-ended, each
# before the one that holds it: those of the staged tree (the prefix's
# own among them), then destdir and the directories above it.
install_dirs() {
  local d p=$1
  while IFS= read -r -d '' d; do
    printf '%s\0' "$1/${d#./}"
  done < <(cd "$stage" && find . -mindepth 1 -depth -type d -print0)
  while [ -n "$p" ] && [ "$p" != / ]; do
    printf '%s\0' "$p"
    p=$(dirname -- "$p")
  done
}

# The note, in the build directory beside CMake's own install_manifest.txt:
# one directory a line, each made by an install (a name holding a line
# break is never noted, and so never removed).
install_note() { printf '%s' "$1/install_dirs.txt"; }
