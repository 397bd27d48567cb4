#!/usr/bin/env bash
# The command-line completions offer telvo's options, the code pages after
# --codepage and directories to start in, a name with blanks as one word:
# bash's and fish's asked directly, then bash's and zsh's in a real shell in
# tmux, since only a line editor shows how a name is quoted. A shell or a
# tmux that is not installed is skipped with a note.
set -euo pipefail
comp=$TELVO_SOURCE_DIR/contrib/completion
work=$(mktemp -d "${TMPDIR:-/tmp}/telvo-completion.XXXXXX")
# tmux's socket in the work directory, gone with it, named from there (a
# socket's path may be only about 100 bytes long, TMPDIR's longer); its pane
# runs /bin/sh whatever the user's login shell is (nologin too).
tmux() { (cd "$work" && SHELL=/bin/sh command tmux -S tmux.sock "$@"); }
trap 'tmux kill-server 2>/dev/null || true; rm -rf -- "$work"' EXIT
# The real tmux only: the function above is always there.
have_tmux() { type -P tmux >/dev/null; }
mkdir "$work/GAMES" "$work/DOCS" "$work/holiday photos 2024"
: >"$work/plain.txt"
cd "$work"
status=0
ran=0
fail() { echo "$*"; status=1; }
expect() {  # shell, what was typed, what came back, the words it must hold
  local shell=$1 typed=$2 got=$3
  shift 3
  for w in "$@"; do
    grep -qw -- "$w" <<<"$got" || fail "$shell: '$typed' does not offer $w: $got"
  done
}

if command -v bash >/dev/null; then
  ran=1
  # COMPREPLY's entries, one a line; bash alone, without bash-completion.
  bash_complete() {
    env -i PATH="$PATH" bash --norc --noprofile -c \
      'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _telvo; printf "%s\n" "${COMPREPLY[@]}"' \
      - "$comp/telvo.bash" "$@"
  }
  expect bash "telvo --" "$(bash_complete telvo --)" --cwd-file --codepage --dos-names --help --version
  expect bash "telvo --codepage " "$(bash_complete telvo --codepage '')" 437 866
  got=$(bash_complete telvo '')
  expect bash "telvo " "$got" GAMES DOCS
  ! grep -qw plain.txt <<<"$got" || fail "bash: a file is offered as the directory: $got"
  expect bash "telvo " "$got" get set list mv cp rm
  expect bash "telvo g" "$(bash_complete telvo g)" get
  expect bash "telvo get " "$(bash_complete telvo get '')" plain.txt GAMES
  expect bash "telvo --codepage 866 mv " "$(bash_complete telvo --codepage 866 mv '')" plain.txt
  expect bash "telvo cp -" "$(bash_complete telvo cp -)" -f -r
  got=$(bash_complete telvo list '')
  expect bash "telvo list " "$got" GAMES
  ! grep -qw plain.txt <<<"$got" || fail "bash: list is offered a file: $got"
  got=$(bash_complete telvo rm 'holiday\ p')
  [ "$got" = "holiday photos 2024" ] || fail "bash: 'telvo rm holiday\ p' offers '$got'"
  # The name with blanks is one entry, however the word typed so far is quoted.
  for typed in 'hol' 'holiday\ p' "'holiday p" '"holiday p'; do
    got=$(bash_complete telvo "$typed")
    [ "$got" = "holiday photos 2024" ] || fail "bash: '$typed' offers '$got', not the one name 'holiday photos 2024'"
  done
else
  echo "SKIP bash: not installed"
fi

if command -v fish >/dev/null; then
  ran=1
  fish_complete() { fish --no-config -c "source '$comp/telvo.fish'; complete -C '$1'"; }
  expect fish "telvo --" "$(fish_complete 'telvo --')" --cwd-file --codepage --dos-names --help --version
  expect fish "telvo --codepage " "$(fish_complete 'telvo --codepage ')" 437 866
  expect fish "telvo " "$(fish_complete 'telvo ')" GAMES DOCS get set list mv cp rm
  expect fish "telvo rm " "$(fish_complete 'telvo rm ')" plain.txt
  expect fish "telvo cp -" "$(fish_complete 'telvo cp -')" -f -r
else
  echo "SKIP fish: not installed"
fi

# Waits for the pane of a session ($1) to show text ($2), for at most ten
# seconds. Each shell has a session of its own in the one tmux server.
pane_shows() {
  for _ in $(seq 100); do
    tmux capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  return 1
}

if command -v bash >/dev/null && have_tmux; then
  tmux -f /dev/null new-session -d -s bash -x 100 -y 20 \
    "env -i PATH=/usr/bin:/bin TERM=xterm HOME='$work' HISTFILE= INPUTRC=/dev/null bash --norc --noprofile"
  tmux send-keys -t bash "source '$comp/telvo.bash'; PS1='ready> '" Enter
  pane_shows bash "ready>" || fail "bash did not start in tmux"
  tmux send-keys -t bash "telvo hol" Tab
  pane_shows bash 'telvo holiday\ photos\ 2024/' ||
    fail "bash: 'telvo hol' did not complete to holiday\\ photos\\ 2024/"
else
  echo "SKIP bash in tmux: bash or tmux is not installed"
fi

if command -v zsh >/dev/null && have_tmux; then
  ran=1
  mkdir "$work/zdot"
  tmux -f /dev/null new-session -d -s zsh -x 100 -y 20 \
    "env -i PATH=/usr/bin:/bin TERM=xterm HOME='$work/zdot' ZDOTDIR='$work/zdot' zsh -f"
  tmux send-keys -t zsh "fpath=('$comp' \$fpath); autoload -U compinit; compinit -u; PS1='ready> '" Enter
  pane_shows zsh "ready>" || fail "zsh did not start in tmux"
  tmux send-keys -t zsh "telvo --co" Tab
  pane_shows zsh "telvo --codepage=" || fail "zsh: 'telvo --co' did not complete to --codepage="
  tmux send-keys -t zsh Tab
  pane_shows zsh "437  866" || fail "zsh: 'telvo --codepage=' does not offer 437 and 866"
  tmux send-keys -t zsh C-u "telvo G" Tab
  pane_shows zsh "telvo GAMES/" || fail "zsh: 'telvo G' did not complete to GAMES/"
  tmux send-keys -t zsh C-u "telvo lis" Tab
  pane_shows zsh "telvo list" || fail "zsh: 'telvo lis' did not complete to list"
  tmux send-keys -t zsh C-u "telvo get pl" Tab
  pane_shows zsh "telvo get plain.txt" || fail "zsh: 'telvo get pl' did not complete to plain.txt"
  tmux send-keys -t zsh C-u "telvo hol" Tab
  pane_shows zsh 'telvo holiday\ photos\ 2024/' || fail "zsh: 'telvo hol' did not complete to holiday\\ photos\\ 2024/"
else
  echo "SKIP zsh: zsh or tmux is not installed"
fi

[ $ran = 1 ] || { echo "SKIP: no shell to complete in"; exit 77; }
exit $status
