#!/usr/bin/env bash
# Every commit since the rule was written down says what changed in a subject
# of at most 72 characters; the why goes in the body (CONTRIBUTING.md).
# Commits before BASE are not held to it, nor the two listed that landed
# between BASE and this check.
#   scripts/check_commit_subjects.sh [REV]   (REV: the last commit, HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
base=ffcd457e6f19db12e61a8e655b38084f92c67d50
limit=72
landed_before_the_check=(
  44f01452cfb948eb73b17d5b2093b1821d2b00b5
  363c5e7e53fb6d938bd6a1e5fff1bb3d354cf50e
)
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
  [[ " ${landed_before_the_check[*]} " == *" $hash "* ]] && continue
  echo "commit ${hash:0:10}: subject of ${#subject} characters (at most $limit): $subject"
  long=$((long + 1))
done < <(git log --format='%H %s' "$base..$head")

if [ $long -gt 0 ]; then
  echo "commit subjects: $long of $checked too long; say what changed in $limit characters, the why in the body"
  exit 1
fi
echo "commit subjects: all $checked since ${base:0:7} within $limit characters"
