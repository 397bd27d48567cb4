#!/usr/bin/env bash
# Every commit since the rule was written down says what changed in a subject
# of at most 72 characters; the why goes in the body (CONTRIBUTING.md).
# BASE is main as it stood when this check came; the commits up to it are
# not held to the rule.
#   scripts/check_commit_subjects.sh [REV]   (REV: the last commit, HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
base=71a4533f924c49da64a3e2f40ad47e14b1b07aad
limit=72
head=${1:-HEAD}

if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "commit subjects: $base is not in this clone (a shallow one?); not checked"
  exit 0
fi

checked=0
long=0
while IFS= read -r line; do
  hash=${line%% *}
  subject=${line#* }
  checked=$((checked + 1))
  [ ${#subject} -le $limit ] && continue
  echo "commit ${hash:0:10}: subject of ${#subject} characters (at most $limit): $subject"
  long=$((long + 1))
done < <(git log --format='%H %s' "$base..$head")

if [ $long -gt 0 ]; then
  echo "commit subjects: $long of $checked too long; say what changed in $limit characters, the why in the body"
  exit 1
fi
echo "commit subjects: all $checked since ${base:0:7} within $limit characters"
