#!/usr/bin/env bash
# The repository's commit-msg hook refuses a subject over 72 characters
# before git makes the commit, and lets every other message through. Each
# row is a real `git commit` in a scratch repository with the hook
# installed as CONTRIBUTING.md says; 77 (skipped) without git.
set -euo pipefail
command -v git >/dev/null || { echo "git is not installed"; exit 77; }
hooks=$1/scripts/hooks
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git init -q "$scratch/repo"
cd "$scratch/repo"
git config core.hooksPath "$hooks"
git config user.name Tester
git config user.email tester@example.com

repeat() { local s=""; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
# expected outcome | the message file, with \n for line breaks
rows=(
  "made|$(repeat a 72)\n\nThe body may be as long as it likes: $(repeat b 100)"
  "refused|$(repeat a 73)"
  "made|$(repeat é 72)"
  "refused|# a comment git drops\n\n   \n$(repeat a 73)\n"
  "made|# a comment of $(repeat c 80)\nArea: a short subject"
)
status=0
for row in "${rows[@]}"; do
  want=${row%%|*}
  printf '%b' "${row#*|}" >"$scratch/message"
  before=$(git rev-list --all --count)
  got=made
  git commit -q --allow-empty --cleanup=strip -F "$scratch/message" 2>/dev/null || got=refused
  after=$(git rev-list --all --count)
  [ "$got" = refused ] && [ "$after" != "$before" ] && got="refused after the commit was made"
  if [ "$got" != "$want" ]; then
    echo "expected $want, got $got: $(head -c 100 "$scratch/message")"
    status=1
  fi
done
exit $status
