#!/usr/bin/env bash
# The manual page lints clean and renders, with every section a reader
# looks for.
set -euo pipefail
page=$TELVO_SOURCE_DIR/doc/telvo.1
if command -v mandoc >/dev/null; then
  lint=$(mandoc -Tlint -W all "$page" 2>&1 || true)
  text=$(mandoc -Tascii -man "$page" | sed $'s/.\b//g')
elif command -v groff >/dev/null; then
  lint=$(groff -ww -z -man "$page" 2>&1 || true)
  text=$(groff -man -Tascii -P-cbou "$page")
else
  echo "SKIP: neither mandoc nor groff is installed (scripts/install-deps.sh installs mandoc)"
  exit 77
fi
if [ -n "$lint" ]; then
  echo "the manual page does not lint clean:"; echo "$lint"; exit 1
fi
status=0
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS KEYS "THE DESCRIPTION FILE" ENVIRONMENT \
               "EXIT STATUS" FILES EXAMPLES BUGS; do
  grep -qx "$section" <<<"$text" || { echo "no section $section"; status=1; }
done
for word in --cwd-file --version TERM COLORTERM NO_COLOR ESCDELAY TELVO_DRIVES LC_CTYPE \
            Alt+F9 Ctrl+Backspace Ctrl+Q Alt+A 'set --from' 'find . -name'; do
  grep -qe "$word" <<<"$text" || { echo "the rendered page does not mention $word"; status=1; }
done
exit $status
