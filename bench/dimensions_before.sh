#!/usr/bin/env bash
# The blank-dimension benchmark (bench/DimensionBench.cpp) on this tree and on the tree of an
# earlier commit, built alike (the bench preset, the same benchmark file) and run alternately in
# one session; prints every run and the median of each side.
#
#   bench/dimensions_before.sh [COMMIT [RUNS]]
#
# COMMIT defaults to ea75d02, the last one whose geometry computed in long double (the software
# extended format came with the next); RUNS to 7.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-ea75d02}
runs=${2:-7}
source bench/prepare.sh
bench_build bench_tovrin

# The earlier tree beside ours under build/ (kept: a second run rebuilds only what changed).
before=build/before-$commit
mkdir -p "$before"
git archive "$commit" | tar -x -C "$before"
cp bench/DimensionBench.cpp "$before/bench/"
(cd "$before" && cmake --preset bench >/dev/null && cmake --build build/bench --target bench_tovrin -j2 >/dev/null)

filter='BM_Distance$|BM_BlankDimensions'
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((i = 1; i <= runs; i++)); do
  for side in before after; do
    program=$bin/bench_tovrin
    [ "$side" = before ] && program=$before/build/bench/bench/bench_tovrin
    "$program" --benchmark_filter="$filter" --benchmark_min_time=0.3 2>/dev/null |
      awk -v side="$side" '/^BM_/ { print side, $1, $2, $3; print side, $1, $2, $3 > "/dev/stderr" }' >>"$out"
  done
done
echo "medians of $runs runs (real time):"
for side in before after; do
  for name in BM_Distance BM_BlankDimensions/100000; do
    awk -v side="$side" -v name="$name" '$1 == side && $2 == name { print $3, $4 }' "$out" |
      sort -n | awk -v side="$side" -v name="$name" '{ v[NR] = $1; u = $2 }
        END { printf "%-6s %-26s %s %s\n", side, name, v[int((NR + 1) / 2)], u }'
  done
done
