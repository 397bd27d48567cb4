#!/usr/bin/env bash
# Every commit since the rule was written down says what changed in a subject
# of at most 72 characters; the why goes in the body (CONTRIBUTING.md).
# The rule holds for commits made after the check landed on main (committer
# time from SINCE on); older ones, merged in later from a branch included,
# are not held to it. Main's history is never rewritten, so a commit that
# reached main over the limit anyway is listed in OVER_THE_LIMIT and passes.
#   scripts/check_commit_subjects.sh [REV]   (REV: the last commit, HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
since=1798179460 # 2026-12-25 06:17:40 UTC, the check's landing
limit=72
over_the_limit=(
  0b7e7d0946e949d6151250c101796a9e6d60f261
  e15c184e37f6adbff0571834ca9405d742cd79d7
  b2b6558f239305dc0f13385e0191dd32dc86e82d
  c0ee7c9b5802c132430be64af0c542492697710b
  5802cb04b8c65f8a756f7e51e5a24a00a60cad83
  9ada318a67096699394dc26e227815201f34c9bf
  b08453aef90a010877c901f84f937614d2adfb9b
  12d4f0fd807e125c1dd4f2341593a2586fc2f1e9
)
head=${1:-HEAD}

checked=0
long=0
listed=0
while IFS=' ' read -r hash time subject; do
  [ "$time" -lt $since ] && continue
  checked=$((checked + 1))
  [ ${#subject} -le $limit ] && continue
  [[ " ${over_the_limit[*]} " == *" $hash "* ]] && { listed=$((listed + 1)); continue; }
  echo "commit ${hash:0:10}: subject of ${#subject} characters (at most $limit): $subject"
  long=$((long + 1))
done < <(git log --format='%H %ct %s' "$head")

if [ $long -gt 0 ]; then
  echo "commit subjects: $long of $checked too long; say what changed in $limit characters, the why in the body"
  exit 1
fi
echo "commit subjects: $checked since the check came, all within $limit characters but the $listed listed"
