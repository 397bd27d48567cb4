#!/usr/bin/env bash
# Makes the README's pictures of TELVO: the built telvo in a real xterm
# (80x25, DejaVu Sans Mono, 24-bit colour) under Xvfb, run on a copy of the
# sample directory mounted as drive D:, with real key presses from xdotool.
#   scripts/screenshots.sh [path/to/telvo]   (default: build/telvo)
# writes doc/main-screen.png (the highlight on PROJECTS) and doc/editor.png
# (the editor open on that description).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
telvo=$(realpath "${1:-$root/build/telvo}")
[ -x "$telvo" ] || { echo "no telvo at $telvo: run make first" >&2; exit 1; }

missing=()
for tool in Xvfb:xvfb xterm:xterm xdotool:xdotool import:imagemagick fc-list:fontconfig; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' || missing+=(fonts-dejavu-core)
if [ ${#missing[@]} -gt 0 ]; then
  echo "The screenshots need: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/telvo-shots.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf -- "$work"
}
trap cleanup EXIT

# The sample tree with fixed times, so that the pictures show the same dates
# on every run.
cp -a "$root/sample" "$work/SAMPLE"
find "$work/SAMPLE" -exec touch -h -d '2026-12-24 10:30:00' {} +

# A display of our own: the first free number from 90 on.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cd "$work/SAMPLE"
LC_ALL=C.UTF-8 xterm -name telvo-shot -title telvo-shot -geometry 80x25+0+0 \
  -fa 'DejaVu Sans Mono' -fs 12 -bg black -fg grey90 -bw 0 -b 0 +sb \
  -xrm 'XTerm*metaSendsEscape: true' -xrm 'XTerm*cursorBlink: false' \
  -e env TERM=xterm-256color COLORTERM=truecolor TELVO_DRIVES="D=$work" "$telvo" &
pids+=($!)
wid=$(xdotool search --sync --name telvo-shot | head -n1)
xdotool windowfocus --sync "$wid"

# A picture once the screen stands still: two captures in a row alike.
shot() {
  local out=$1 previous=
  for _ in $(seq 50); do
    sleep 0.3
    import -window "$wid" "$work/shot.png"
    local sum
    sum=$(md5sum <"$work/shot.png")
    [ "$sum" = "$previous" ] && break
    previous=$sum
  done
  convert "$work/shot.png" -strip -define png:exclude-chunks=date,time "$out"
  echo "wrote $out"
}

sleep 1
xdotool type --delay 100 PR  # type-to-search puts the highlight on PROJECTS
shot "$root/doc/main-screen.png"
xdotool key --delay 100 Tab Down Down End
shot "$root/doc/editor.png"
xdotool key Escape Escape
