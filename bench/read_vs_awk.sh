#!/usr/bin/env bash
# Reading figures of docs/performance.md: OpenTempFile on a 1-million-record exchange file (UTF-8
# with mark, and CP932), side by side with awk summing every field of the same file, and the peak
# memory of a whole read.
#
#   bench/read_vs_awk.sh [records] [pairs]      (defaults 1000000 and 15)
#
# The machine may be shared, so the comparison is made in pairs run right after each other (ours,
# then each awk), and the medians of the per-pair ratios are reported beside hyperfine's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
pairs=${2:-15}

scripts/setup.sh build bench
# The benchmarks need neither the tests nor the line tool.
cmake --preset bench -DTOVRIN_BUILD_TOOL=ON >/dev/null
cmake --build --preset bench --target gen_exchange read_exchange bench_tovrin >/dev/null
bin=build/bench/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/gen_exchange" "$records" "$work/utf8.txt" utf8
"$bin/gen_exchange" "$records" "$work/ansi.txt" ansi
ls -l "$work"

awks=(mawk)
if command -v gawk >/dev/null; then awks+=(gawk); fi
prog='{for(i=1;i<=NF;i++) s+=$i}'

echo "== whole process, side by side (hyperfine)"
for f in utf8 ansi; do
  cmds=("$bin/read_exchange $work/$f.txt")
  for a in "${awks[@]}"; do cmds+=("$a '$prog' $work/$f.txt"); done
  hyperfine --shell=none --warmup 2 --runs 15 --style basic "${cmds[@]}"
done

echo "== whole process, $pairs pairs run one right after the other (/usr/bin/time, medians)"
# Prints: wall and CPU (user + system) of ours and of the awk, and the ratios awk / ours.
for f in utf8 ansi; do
  for a in "${awks[@]}"; do
    for ((r = 0; r < pairs; r++)); do
      o=$({ /usr/bin/time -f "%e %U %S" "$bin/read_exchange" "$work/$f.txt" >/dev/null; } 2>&1 | tail -1)
      w=$({ /usr/bin/time -f "%e %U %S" "$a" "$prog" "$work/$f.txt" >/dev/null; } 2>&1 | tail -1)
      echo "$o $w"
    done | awk -v f="$f" -v a="$a" '
      { ow[NR] = $1; oc[NR] = $2 + $3; aw[NR] = $4; ac[NR] = $5 + $6
        rw[NR] = $4 / $1; rc[NR] = ($5 + $6) / ($2 + $3) }
      END { n = NR; asort(ow); asort(oc); asort(aw); asort(ac); asort(rw); asort(rc)
            m = int((n + 1) / 2)
            printf "%s, %s: ours wall %.2f s CPU %.2f s | %s wall %.2f s CPU %.2f s | %s/ours: wall %.2fx CPU %.2fx\n",
                   f, a, ow[m], oc[m], a, aw[m], ac[m], a, rw[m], rc[m] }'
  done
done

echo "== peak memory"
for f in utf8 ansi; do
  size=$(stat -c %s "$work/$f.txt")
  rss=$(/usr/bin/time -f %M "$bin/read_exchange" "$work/$f.txt" 2>&1 >/dev/null | tail -1)
  awk -v s="$size" -v r="$rss" -v f="$f" \
    'BEGIN { printf "%s: file %.1f MB, peak RSS %.1f MB, ratio %.2f\n", f, s/1e6, r*1024/1e6, r*1024/s }'
done

echo "== OpenTempFile (Google Benchmark)"
TOVRIN_BENCH_FILE="$work/utf8.txt" TOVRIN_BENCH_FILE_ANSI="$work/ansi.txt" \
  "$bin/bench_tovrin" --benchmark_filter=OpenTempFile
