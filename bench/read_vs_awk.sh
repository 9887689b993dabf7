#!/usr/bin/env bash
# Reading figures of docs/performance.md: OpenTempFile on a 1-million-record exchange file, side by
# side with awk summing every field of the same file, and the peak memory of a whole read.
#
#   bench/read_vs_awk.sh [records]      (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}

scripts/setup.sh build bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target gen_exchange read_exchange bench_tovrin >/dev/null
bin=build/bench/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/gen_exchange" "$records" "$work/utf8.txt" utf8
"$bin/gen_exchange" "$records" "$work/ansi.txt" ansi
ls -l "$work"

echo "== whole process, side by side (hyperfine)"
cmds=("$bin/read_exchange $work/utf8.txt" "$bin/read_exchange $work/ansi.txt"
      "mawk '{for(i=1;i<=NF;i++) s+=\$i}' $work/utf8.txt")
if command -v gawk >/dev/null; then cmds+=("gawk '{for(i=1;i<=NF;i++) s+=\$i}' $work/utf8.txt"); fi
hyperfine --warmup 1 --runs 10 --style basic "${cmds[@]}"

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
