#!/usr/bin/env bash
# make bench: builds nothing itself; runs the benchmarks of the given Release
# build directory on freshly generated trees and prints the figures, each
# with its target and whether it is met.
#   scripts/bench.sh [BUILD_DIR]
# TELVO_BENCH_RUNS sets how many runs each whole-program median takes (3).
# TELVO_BENCH_TREES names a directory to keep the generated trees in between
# runs (they take a while to make); by default they go with the run.
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${TELVO_BENCH_RUNS:-3}
for b in store_bench loop_bench term_bench load_floor; do
  [ -x "$build/bench/$b" ] || { echo "bench: $build/bench/$b is missing" >&2; exit 1; }
done
[ -x "$build/telvo" ] || { echo "bench: $build/telvo is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/telvo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trees=${TELVO_BENCH_TREES:-$work/trees}
make_tree() {  # DIR COUNT [--sub]: made once, kept where TELVO_BENCH_TREES says
  [ -f "$1/DESCRIPT.ION" ] || python3 "$here/bench/make_tree.py" "$@"
}
make_tree "$trees/BIG" 16380
make_tree "$trees/SMALL" 1000
for n in 100 1000 10000 16380 100000 1000000; do make_tree "$trees/GROWTH/$n" "$n" --sub; done
mkdir -p "$trees/EMPTY"
# The saves change the description files; each run starts from copies. A
# save replaces the file by a new one, so links to the files do for copies.
cp -al "$trees/BIG" "$work/BIG"
cp -al "$trees/SMALL" "$work/SMALL"
cp -al "$trees/GROWTH" "$work/GROWTH"

echo "== $(nproc) cores; $(uname -sr); load $(cut -d' ' -f1-3 /proc/loadavg)"
figures=()
run() {
  echo "== $1"
  local out
  # -a: where stderr is a file, tee would cut it to nothing first
  out=$("$build/bench/$@" | tee -a /dev/stderr) || exit 1
  while IFS= read -r line; do figures+=("$line"); done < <(grep '^FIGURE' <<<"$out")
}
run store_bench --big "$work/BIG" --small "$work/SMALL" --huge "$work/GROWTH/100000" \
  --giant "$work/GROWTH/1000000" --benchmark_min_time=0.2 --benchmark_color=false
run loop_bench --big "$work/BIG" --benchmark_min_time=0.5 --benchmark_color=false
mc=$(command -v mc || true)
mcedit=$(command -v mcedit || true)
nnn=$(command -v nnn || true)
run term_bench --telvo "$build/telvo" --floor "$build/bench/load_floor" --big "$work/BIG" --small "$work/SMALL" \
  --huge "$work/GROWTH/100000" --giant "$work/GROWTH/1000000" --growth "$work/GROWTH" --nnn "${nnn:-none}" \
  --mc "${mc:-none}" --mcedit "${mcedit:-none}" --empty "$trees/EMPTY" --runs "$runs"

echo "== figures"
printf "%s\n" "${figures[@]}" | sort -s -n -k2,2 | sed "s/^FIGURE //"
