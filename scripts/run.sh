#!/usr/bin/env bash
# make run: start TELVO in DIR, or in a fresh temporary copy of the sample tree.
set -euo pipefail
telvo=$(realpath "$1")
dir=${2:-}
if [ -z "$dir" ]; then
  # An 8.3 name, so that TELVO's path line shows it as it is.
  dir=$(mktemp -d "${TMPDIR:-/tmp}/SAMPLE.XXX")
  cp -a "$(dirname "$0")/../sample/." "$dir/"
  echo "TELVO runs in a copy of the sample directory: $dir"
fi
cd "$dir"
exec "$telvo"
