#!/usr/bin/env bash
# make run: start TELVO in DIR, or in a temporary copy of the sample tree that
# goes when TELVO ends, so that each run starts from the sample as it is.
set -euo pipefail
telvo=$(realpath "$1")
dir=${2:-}
if [ -n "$dir" ]; then
  cd "$dir"
  exec "$telvo"
fi
# An 8.3 name, so that TELVO's path line shows it as it is.
dir=$(mktemp -d "${TMPDIR:-/tmp}/SAMPLE.XXX")
trap 'rm -rf -- "$dir"' EXIT
trap 'exit 129' HUP
trap 'exit 143' TERM
cp -a "$(dirname "$0")/../sample/." "$dir/"
echo "TELVO runs in a copy of the sample directory, removed when it ends: $dir"
cd "$dir"
status=0
"$telvo" || status=$?
exit "$status"
