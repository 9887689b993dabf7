#!/usr/bin/env bash
# Short runs of every fuzz target, for CI: builds the fuzz preset (clang, libFuzzer, ASan, UBSan)
# and runs each target for TOVRIN_FUZZ_SECONDS (default 60) on its starting corpus and dictionary,
# two targets at a time.
# The same script makes the long runs: TOVRIN_FUZZ_SECONDS=1800 scripts/fuzz-smoke.sh exchange;
# TOVRIN_FUZZ_ARGS adds libFuzzer options (say -max_len=16384). The corpus grows in
# build/fuzz/smoke/corpus from one run to the next.
# A finding (crash, sanitizer report, failed check, timeout, memory beyond the limit) fails the
# script; its input is kept in build/fuzz/smoke/artifacts and can be replayed with
#   build/fuzz/fuzz/fuzz_<target> build/fuzz/smoke/artifacts/<target>-crash-...
#
#   scripts/fuzz-smoke.sh                      every target
#   scripts/fuzz-smoke.sh exchange linerun     only these (exchange settings numbers linerun)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(exchange settings numbers linerun)
seconds=${TOVRIN_FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2

scripts/setup.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# The targets write their files into a private folder under TMPDIR; memory is faster than disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

work=build/fuzz/smoke
mkdir -p "$work/artifacts"

# The line run reads its command line and settings ahead of the exchange file (see
# fuzz/LineRunFuzzer.cpp): every exchange file of tests/data, under a few command lines.
seeds_linerun="$work/seeds/linerun"
rm -rf "$seeds_linerun"
mkdir -p "$seeds_linerun"
n=0
while IFS= read -r -d '' f; do
  for cmd in '/R0' '/R1' '/R3\t@\t@100\t0' '/R7'; do
    n=$((n + 1))
    { printf "${cmd}\n50|50|5|5|0|0|-1|0\n"; cat "$f"; } >"$seeds_linerun/$n"
  done
done < <(find tests/data -type f ! -name '.*' -print0 | sort -z)

# One target's run; its exit status goes into $work/<target>.status.
fuzz_one() {
  local t=$1 seeds corpus status=0
  case "$t" in
    exchange | settings) seeds=(fuzz/corpus/"$t" tests/data) ;;
    numbers) seeds=(fuzz/corpus/numbers) ;;
    linerun) seeds=(fuzz/corpus/linerun "$seeds_linerun") ;;
  esac
  corpus="$work/corpus/$t"
  mkdir -p "$corpus"
  # -timeout and -rss_limit_mb make a slow or greedy input a finding like a crash.
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="fuzz/$t.dict" -artifact_prefix="$work/artifacts/$t-" -print_final_stats=1 \
    ${TOVRIN_FUZZ_ARGS:-} "$corpus" "${seeds[@]}" >"$work/$t.log" 2>&1 || status=$?
  echo "$status" >"$work/$t.status"
}

for t in "${targets[@]}"; do
  case "$t" in
    exchange | settings | numbers | linerun) ;;
    *) echo "fuzz-smoke.sh: unknown target $t" >&2; exit 2 ;;
  esac
done
# The targets are single processes: two run side by side on two cores, each for its full time.
running=0
for t in "${targets[@]}"; do
  rm -f "$work/$t.status"
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  log="$work/$t.log"
  status=$(cat "$work/$t.status" 2>/dev/null || echo "?")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  if [ "$status" = 0 ]; then
    echo "fuzz_$t: ${runs:-?} runs in ${seconds} s (${rate:-?}/s), peak ${rss:-?} MB, no finding"
  else
    echo "fuzz_$t: FINDING (exit status $status); log $log, input in $work/artifacts:"
    grep -E -m 20 'tovrin fuzz check failed|ERROR:|runtime error|SUMMARY|Test unit written' "$log" || tail -n 30 "$log"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz-smoke.sh: findings in ${failed[*]}" >&2
  exit 1
fi
