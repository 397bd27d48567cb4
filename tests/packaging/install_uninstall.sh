#!/usr/bin/env bash
# `make install` into a DESTDIR puts exactly these files there, each with its
# mode, and `make uninstall` with the same DESTDIR takes them all away again,
# leaving the staging tree empty. The installed shell function runs the
# installed telvo, and --help names where the functions went.
set -euo pipefail
build=$TELVO_BUILD_DIR
src=$TELVO_SOURCE_DIR
p=${TELVO_PREFIX#/}
dest=$(mktemp -d "${TMPDIR:-/tmp}/telvo-destdir.XXXXXX")
trap 'rm -rf -- "$dest"' EXIT

DESTDIR=$dest cmake --install "$build" >/dev/null

# Each file, its mode, and the file of the tree it is a copy of.
expected="\
$p/$TELVO_BINDIR/telvo 755 -
$p/$TELVO_MANDIR/man1/telvo.1 644 doc/telvo.1
$p/$TELVO_SHELL_DIR/telvo.bash 644 contrib/shell/telvo.bash
$p/$TELVO_SHELL_DIR/telvo.zsh 644 contrib/shell/telvo.zsh
$p/$TELVO_FISH_DIR/vendor_functions.d/telvo.fish 644 contrib/shell/telvo.fish
$p/$TELVO_BASH_COMPLETION_DIR/telvo 644 contrib/completion/telvo.bash
$p/$TELVO_ZSH_COMPLETION_DIR/_telvo 644 contrib/completion/_telvo
$p/$TELVO_FISH_DIR/vendor_completions.d/telvo.fish 644 contrib/completion/telvo.fish
$p/$TELVO_DOCDIR/README.md 644 README.md
$p/$TELVO_DOCDIR/LICENSE 644 LICENSE
$p/$TELVO_DOCDIR/NEWS.md 644 NEWS.md"

status=0
fail() { echo "$*"; status=1; }
while read -r path mode copy; do
  f=$dest/$path
  if [ ! -f "$f" ]; then fail "not installed: $path"; continue; fi
  got=$(stat -c %a "$f")
  [ "$got" = "$mode" ] || fail "$path has mode $got, not $mode"
  [ "$copy" = - ] || cmp -s "$f" "$src/$copy" || fail "$path differs from $copy"
done <<<"$expected"
cmp -s "$dest/$p/$TELVO_BINDIR/telvo" "$build/telvo" || fail "bin/telvo is not the built telvo"
installed=$(cd "$dest" && find . ! -type d | sed 's|^\./||' | sort)
wanted=$(cut -d' ' -f1 <<<"$expected" | sort)
[ "$installed" = "$wanted" ] || fail "installed files differ from the list:
$(diff <(echo "$wanted") <(echo "$installed") || true)"

# --help names the installed functions, and the bash one finds the installed
# telvo on the PATH.
"$dest/$p/$TELVO_BINDIR/telvo" --help | grep -qF "/$p/$TELVO_SHELL_DIR" ||
  fail "--help does not name /$p/$TELVO_SHELL_DIR"
if command -v bash >/dev/null; then
  out=$(PATH="$dest/$p/$TELVO_BINDIR:$PATH" bash -c ". '$dest/$p/$TELVO_SHELL_DIR/telvo.bash'; telvo --version")
  [[ $out == "TELVO "* ]] || fail "the installed bash function did not run the installed telvo: $out"
fi

DESTDIR=$dest "$src/scripts/uninstall.sh" "$build" >/dev/null
left=$(cd "$dest" && find . -mindepth 1)
[ -z "$left" ] || fail "make uninstall left behind:
$left"
exit $status
