#!/usr/bin/env bash
# make bench: builds nothing itself; runs the benchmarks of the given Release
# build directory on freshly generated trees and prints the seven figures.
#   scripts/bench.sh [BUILD_DIR]
# TELVO_BENCH_RUNS sets how many runs each whole-program median takes (3).
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${TELVO_BENCH_RUNS:-3}
for b in store_bench loop_bench term_bench; do
  [ -x "$build/bench/$b" ] || { echo "bench: $build/bench/$b is missing" >&2; exit 1; }
done
[ -x "$build/telvo" ] || { echo "bench: $build/telvo is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/telvo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/make_tree.py" "$work/BIG" 16380
python3 "$here/bench/make_tree.py" "$work/SMALL" 1000
mkdir "$work/EMPTY"

echo "== $(nproc) cores; $(uname -sr)"
figures=()
run() {
  echo "== $1"
  local out
  out=$("$build/bench/$@" | tee /dev/stderr) || exit 1
  while IFS= read -r line; do figures+=("$line"); done < <(grep '^FIGURE' <<<"$out")
}
run store_bench --big "$work/BIG" --small "$work/SMALL" --benchmark_min_time=0.2 --benchmark_color=false
run loop_bench --big "$work/BIG" --benchmark_min_time=0.5 --benchmark_color=false
mc=$(command -v mc || true)
[ -n "$mc" ] || echo "note: mc is not installed (apt-get install mc); its figures are skipped"
run term_bench --telvo "$build/telvo" --dir "$work/BIG" --mc "${mc:-none}" --empty "$work/EMPTY" --runs "$runs"

echo "== figures"
printf '%s\n' "${figures[@]}" | sort -n -k2 | sed 's/^FIGURE //'
