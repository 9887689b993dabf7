#!/usr/bin/env bash
# How much of a read no reader can leave out (docs/performance.md): on the same 1-million-record
# files as bench/read_vs_awk.sh, side by side in one hyperfine run per file, the whole read
# (read_exchange), the floor (read_floor: the whole-file read into fresh memory and the store's two
# big arrays filled in fresh memory, nothing interpreted), each half of the floor alone, and wc -l;
# then the floor and the whole read as multiples of wc -l, and what the rest (the interpretation:
# tokens, table, numbers, builders) takes.
#
#   bench/read_floor.sh [records] [runs]      (defaults 1000000 and 20)
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
runs=${2:-20}

# shellcheck source=bench/prepare.sh
. bench/prepare.sh
bench_build gen_exchange read_exchange read_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_files "$bin/gen_exchange" "$records" "$work"

for f in utf8 ansi; do
  # "entities N: lines L ..." from the reader itself, so that the floor stores what a read stores.
  read -r entities lines < <("$bin/read_exchange" "$work/$f.txt" |
    sed -n 's/^entities \([0-9]*\): lines \([0-9]*\).*/\1 \2/p')
  echo "== $f: $(stat -c %s "$work/$f.txt") bytes, $entities entities of which $lines lines"
  hyperfine -N --warmup 3 --runs "$runs" --style basic --export-csv "$work/$f.csv" \
    "$bin/read_exchange $work/$f.txt" \
    "$bin/read_floor both $work/$f.txt $lines $entities" \
    "$bin/read_floor file $work/$f.txt" \
    "$bin/read_floor store $lines $entities" \
    "wc -l $work/$f.txt"
  # hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds), in the order above.
  awk -F, -v f="$f" '
    NR > 1 { median[NR - 1] = $4 * 1000 }
    END {
      ours = median[1]; floor = median[2]; wc = median[5]
      printf "%s (medians): whole read %.1f ms = %.1fx wc -l; floor %.1f ms = %.1fx wc -l (file %.1f, store %.1f); wc -l %.1f ms\n",
             f, ours, ours / wc, floor, floor / wc, median[3], median[4], wc
      printf "%s: ten times wc -l leaves %.1f ms beyond the floor; the interpretation takes %.1f ms\n",
             f, 10 * wc - floor, ours - floor
    }' "$work/$f.csv"
done
