#!/usr/bin/env bash
# What each family of platform-specific fast paths gains in reading (docs/performance.md): the
# reader is built once with every fast path and once without each family (Simd.h, HugePages.h),
# and all of them read the same 1-million-record exchange files side by side in one hyperfine run.
#
#   bench/fast_paths.sh [records] [runs]      (defaults 1000000 and 15)
#
# Families: text (finding lines and widening ASCII), numbers (decimal numbers), tokens (cutting
# plain lines), pages (huge pages and pages provided at once), and all of them (the portable
# build's twins).
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
runs=${2:-15}

scripts/setup.sh build bench
root=build/fast-paths
variants=(all text numbers tokens pages none)
for v in "${variants[@]}"; do
  case "$v" in
    all) defs="" ;;
    text) defs="-DTOVRIN_PLAIN_TEXT" ;;
    numbers) defs="-DTOVRIN_PLAIN_NUMBERS" ;;
    tokens) defs="-DTOVRIN_PLAIN_TOKENS" ;;
    pages) defs="-DTOVRIN_PLAIN_PAGES" ;;
    none) defs="-DTOVRIN_PORTABLE" ;;
  esac
  cmake -S . -B "$root/$v" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRIN_BUILD_BENCH=ON \
    -DTOVRIN_BUILD_TESTS=OFF -DTOVRIN_BUILD_TOOL=OFF -DTOVRIN_BUILD_PICTURE=OFF \
    -DTOVRIN_INSTALL=OFF "-DCMAKE_CXX_FLAGS=$defs" >/dev/null
  cmake --build "$root/$v" --target read_exchange gen_exchange >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/prepare.sh
. bench/prepare.sh
bench_files "$root/all/bench/gen_exchange" "$records" "$work"

for f in utf8 ansi; do
  echo "== $f: every fast path, and without each family"
  cmds=()
  for v in "${variants[@]}"; do cmds+=("$root/$v/bench/read_exchange $work/$f.txt"); done
  hyperfine -N --warmup 2 --runs "$runs" --style basic --export-csv "$work/$f.csv" "${cmds[@]}" \
    >/dev/null
  # hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
  awk -F, -v names="${variants[*]}" '
    BEGIN { split(names, n, " ") }
    NR > 1 { med[NR - 1] = $4; count = NR - 1 }
    END {
      for (i = 1; i <= count; i++)
        printf "  %-10s median %6.1f ms   %s\n", (n[i] == "all" ? "all on" : n[i] == "none" ? "portable" : "no " n[i]),
               1000 * med[i], (i == 1 ? "" : sprintf("%+.1f %% against all on", 100 * (med[i] / med[1] - 1)))
    }' "$work/$f.csv"
done
