#!/usr/bin/env bash
# `make install` with a relative DESTDIR (with a blank in it) puts exactly
# these files there, each with its mode, the program stripped, beside what
# the staging tree held before; `make uninstall` with the same DESTDIR
# gives back that tree as it was: the directories the install made go, the
# ones that were there stay, an empty one of fish's own too. The installed
# shell function runs the installed telvo, and --help names where the
# functions went. CI runs this with a PREFIX that holds a blank.
set -euo pipefail
build=$TELVO_BUILD_DIR
src=$TELVO_SOURCE_DIR
p=${TELVO_PREFIX#/}
command -v make >/dev/null || { echo "SKIP: make is not installed"; exit 77; }
command -v strip >/dev/null || { echo "SKIP: strip (binutils) is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/telvo-destdir.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
dest="$work/stage dir"
umask 022

# What the staging tree held before: an empty directory of fish's, another
# program's manual page, and a file of the user's at the top.
mkdir -p "$dest/$p/$TELVO_FISH_DIR/vendor_functions.d" "$dest/$p/$TELVO_MANDIR/man1"
: >"$dest/$p/$TELVO_MANDIR/man1/other.1"
: >"$dest/notes"
# Every path under the staging tree with its type and mode.
tree() { (cd "$dest" && find . -mindepth 1 -printf '%P %y %m\n' | sort); }
before=$(tree)

# Make's own view: run where the Makefile is, DESTDIR relative to there.
relative=$(realpath --relative-to="$src" "$dest")
mk() {
  make -C "$src" --no-print-directory "$1" BUILD="$build" PREFIX="$TELVO_PREFIX" DESTDIR="$relative"
}
mk install >/dev/null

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
# A line of $expected as path, mode and copy, read from its end: the path
# may hold blanks (a PREFIX with one).
fields() { copy=${1##* }; local rest=${1% *}; mode=${rest##* }; path=${rest% *}; }
# The tree after the install: what was there, each file, and the
# directories that hold them.
wanted=$(
  echo "$before"
  while read -r line; do
    fields "$line"
    echo "$path f $mode"
    d=$path
    while [ "${d%/*}" != "$d" ]; do d=${d%/*}; echo "$d d 755"; done
  done <<<"$expected"
)
wanted=$(sort -u <<<"$wanted")
got=$(tree)
[ "$got" = "$wanted" ] || fail "the tree after make install differs (< wanted, > installed):
$(diff <(echo "$wanted") <(echo "$got") || true)"
while read -r line; do
  fields "$line"
  [ "$copy" = - ] || cmp -s "$dest/$path" "$src/$copy" || fail "$path differs from $copy"
done <<<"$expected"
strip -o "$work/stripped" "$build/telvo"
cmp -s "$dest/$p/$TELVO_BINDIR/telvo" "$work/stripped" || fail "bin/telvo is not the built telvo, stripped"

# --help names the installed functions, and the bash one finds the installed
# telvo on the PATH.
"$dest/$p/$TELVO_BINDIR/telvo" --help | grep -qF "/$p/$TELVO_SHELL_DIR" ||
  fail "--help does not name /$p/$TELVO_SHELL_DIR"
if command -v bash >/dev/null; then
  out=$(PATH="$dest/$p/$TELVO_BINDIR:$PATH" bash -c '. "$1"; telvo --version' - "$dest/$p/$TELVO_SHELL_DIR/telvo.bash")
  [[ $out == "TELVO "* ]] || fail "the installed bash function did not run the installed telvo: $out"
fi

said=$(mk uninstall)
grep -qF -- "-- Removed: $dest/$p/$TELVO_BINDIR/telvo" <<<"$said" || fail "make uninstall did not say what it removed: $said"
got=$(tree)
[ "$got" = "$before" ] || fail "make uninstall did not give the tree back as it was (< before, > after):
$(diff <(echo "$before") <(echo "$got") || true)"
said=$(mk uninstall)
grep -qF "Nothing of TELVO's was installed" <<<"$said" || fail "a second make uninstall said: $said"
exit $status
