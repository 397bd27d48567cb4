#!/usr/bin/env bash
# scripts/check_deps.py refuses a library that names or includes one on a
# floor above its own, and one on no floor; it lets a library use its own
# floor. Each row changes a fresh copy of src/ and runs the check on it.
set -euo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Adds an include line to a file, and a library to a CMakeLists.txt's DEPS.
include() { printf '#include "%s"\n' "$2" >>"$1"; }
name() { sed -i "s/DEPS /DEPS $2 /" "$1"; }

lower_includes_higher() {
  include src/descript/file_entry.cpp state/app_state.h
  name src/descript/CMakeLists.txt telvo_state
}
lower_names_higher() { name src/errors/CMakeLists.txt telvo_screen; }
own_floor() {
  include src/ui/dialogs/message_box.cpp ui/picklist/pick_list.h
  name src/ui/dialogs/CMakeLists.txt telvo_picklist
}
no_floor() {
  mkdir src/extra
  echo 'telvo_library(telvo_extra DEPS telvo_text)' >src/extra/CMakeLists.txt
  printf '#include "text/unicode.h"\n' >src/extra/extra.cpp
}

# the change | the outcome | what the check must say
rows=(
  "lower_includes_higher|refused|telvo_descript (description file): uses telvo_state, a floor above"
  "lower_names_higher|refused|telvo_errors (errors, base, text): uses telvo_screen, a floor above"
  "own_floor|passed|none uses a floor above"
  "no_floor|refused|telvo_extra: on no floor"
)
status=0
for row in "${rows[@]}"; do
  IFS='|' read -r change want says <<<"$row"
  rm -rf "$scratch/src"
  cp -r "$root/src" "$scratch/src"
  (cd "$scratch" && "$change")
  got=passed
  out=$(python3 "$root/scripts/check_deps.py" "$scratch/src") || got=refused
  if [ "$got" != "$want" ] || [[ "$out" != *"$says"* ]]; then
    echo "$change: expected $want saying \"$says\", got $got:"
    echo "$out"
    status=1
  fi
done
exit $status
