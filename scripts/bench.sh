#!/usr/bin/env bash
# Runs every benchmark built in the given build directory (make bench).
set -euo pipefail
build=${1:-build-bench}
found=0
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=1
done
[ "$found" = 1 ] || { echo "no benchmarks in $build/bench" >&2; exit 1; }
