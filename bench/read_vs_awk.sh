#!/usr/bin/env bash
# Reading figures of docs/performance.md: OpenTempFile on a 1-million-record exchange file (UTF-8
# with mark, and CP932), side by side with awk summing every field of the same file and with wc -l,
# and the peak memory of a whole read; then the three ratios that reading is held to.
#
#   bench/read_vs_awk.sh [records] [pairs]      (defaults 1000000 and 15)
#
# The machine may be shared, so the comparison is made in pairs run right after each other (ours,
# then each awk), and the medians of the per-pair ratios are reported beside hyperfine's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
pairs=${2:-15}

# shellcheck source=bench/prepare.sh
. bench/prepare.sh
bench_build gen_exchange read_exchange bench_tovrin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_files "$bin/gen_exchange" "$records" "$work"
ls -l "$work"

awks=(mawk)
if command -v gawk >/dev/null; then awks+=(gawk); fi
prog='{for(i=1;i<=NF;i++) s+=$i}'

echo "== whole process, side by side (hyperfine): ours, each awk summing every field, wc -l"
for f in utf8 ansi; do
  cmds=("$bin/read_exchange $work/$f.txt")
  for a in "${awks[@]}"; do cmds+=("$a '$prog' $work/$f.txt"); done
  cmds+=("wc -l $work/$f.txt")
  hyperfine --shell=none --warmup 2 --runs 15 --style basic --export-csv "$work/$f.csv" "${cmds[@]}"
done

echo "== the three ratios (medians of the runs above; peak RSS of one more read)"
# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds); ours first, wc last.
for f in utf8 ansi; do
  size=$(stat -c %s "$work/$f.txt")
  rss=$(/usr/bin/time -f %M "$bin/read_exchange" "$work/$f.txt" 2>&1 >/dev/null | tail -1)
  awk -F, -v f="$f" -v size="$size" -v rss="$rss" '
    NR == 2 { ours = $4 }
    NR > 2 { median[NR] = $4 }
    END {
      wc = median[NR]
      best = 0
      for (r = 3; r < NR; r++) if (best == 0 || median[r] < best) best = median[r]
      printf "%s: faster awk / ours %.2fx (at least 5)   ours / wc -l %.2fx (at most 10)   peak RSS / file %.2f (at most 1.6)\n",
             f, best / ours, ours / wc, rss * 1024 / size
    }' "$work/$f.csv"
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
