#!/usr/bin/env bash
# The version has one home, the project's VERSION in CMakeLists.txt; the
# manual page, NEWS.md and the Debian changelog each name it, and this test
# says which one was forgotten when it moves.
set -euo pipefail
v=$TELVO_VERSION
src=$TELVO_SOURCE_DIR
status=0
check() {  # what, file, pattern of the line that must name the version
  grep -qE "$3" "$2" || { echo "$1 ($2) does not name version $v"; status=1; }
}
esc=${v//./\\.}
check "the manual page's title line" "$src/doc/telvo.1" "^\.TH TELVO 1 [^ ]+ \"TELVO $esc\""
first_news=$(grep -m1 '^## TELVO ' "$src/NEWS.md")
[ "$first_news" = "## TELVO $v" ] || { echo "NEWS.md's newest entry is '$first_news', not $v"; status=1; }
first_change=$(head -n1 "$src/debian/changelog")
[[ $first_change == "telvo ($v-"* ]] || { echo "debian/changelog's newest entry is '$first_change', not $v"; status=1; }
version_text=$("$TELVO_BUILD_DIR/telvo" --version | head -n1)
[ "$version_text" = "TELVO $v" ] || { echo "telvo --version says '$version_text'"; status=1; }
exit $status
