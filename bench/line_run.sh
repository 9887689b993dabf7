#!/usr/bin/env bash
# Line-run figures of docs/performance.md, whole process, as the host starts the tool:
#   1. a line run on the small sample exchange file side by side with cp of the same file;
#   2. a line run on a generated exchange file of many records (time and peak memory).
#
#   bench/line_run.sh [records]      (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}

scripts/setup.sh build bench
cmake --preset bench -DTOVRIN_BUILD_TOOL=ON >/dev/null
cmake --build --preset bench --target tovrin gen_exchange >/dev/null
bin=build/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin/tool/tovrin" "$work/"
cp tests/data/sample/JWC_TEMP.TXT "$work/sample.txt"

echo "== small exchange file ($(stat -c %s "$work/sample.txt") bytes): line run against cp"
# The host writes the exchange file afresh before each start, so each run gets the sample back
# (not timed); cp copies the same file.
hyperfine -N --warmup 50 --runs 500 --style basic --export-csv "$work/small.csv" \
  --prepare "cp $work/sample.txt $work/JWC_TEMP.TXT" \
  "cp $work/JWC_TEMP.TXT $work/out.txt" \
  "$work/tovrin /R1"
# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, 'NR == 2 { cm = $2; cd = $4; cmin = $7 } NR == 3 { tm = $2; td = $4; tmin = $7 }
  NR > 1 { printf "%-8s mean %.1f ms, median %.1f ms, min %.1f ms\n", NR == 2 ? "cp" : "tovrin",
           $2 * 1000, $4 * 1000, $7 * 1000 }
  END { printf "tovrin /R1 over cp: mean %.2f, median %.2f, min %.2f\n", tm / cm, td / cd, tmin / cmin }' \
  "$work/small.csv"

for enc in utf8 ansi; do
  "$bin/bench/gen_exchange" "$records" "$work/big_$enc.txt" "$enc"
  echo
  echo "== $records records, $enc ($(stat -c %s "$work/big_$enc.txt") bytes): line run /R0"
  hyperfine -N --warmup 1 --runs 5 --style basic \
    --prepare "cp $work/big_$enc.txt $work/JWC_TEMP.TXT" \
    "$work/tovrin /R0"
  cp "$work/big_$enc.txt" "$work/JWC_TEMP.TXT"
  /usr/bin/time -f "peak RSS %M kB, wall %e s, user %U s, system %S s" "$work/tovrin" /R0
done
