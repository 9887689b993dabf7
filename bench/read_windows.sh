#!/usr/bin/env bash
# Reading figures of the Windows build (docs/performance.md): tovrin.exe /R0 under Wine beside the
# native tovrin /R0, on the same 1-million-record exchange files (UTF-8 with mark, and CP932) and,
# for Wine's own start-up cost, on the small sample file. Side by side in one hyperfine run per
# file; before every run the exchange file is put back (not timed), as the host writes it afresh.
#
#   bench/read_windows.sh [records] [runs]      (defaults 1000000 and 10)
#
# No target: Wine's file system and process start are not Windows'.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
runs=${2:-10}

if [ "${3:-}" != --on-screen ]; then
  # shellcheck source=bench/prepare.sh
  . bench/prepare.sh
  bench_build tovrin gen_exchange
  scripts/setup.sh windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target tovrin >/dev/null
  # Wine's desktop process wants an X screen, as in the Windows tests.
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$records" "$runs" --on-screen
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-wine.XXXXXX")
export WINEPREFIX
work=$(mktemp -d)
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock" "$work"
}
trap cleanup EXIT
# shellcheck source=../scripts/wine-session.sh
. scripts/wine-session.sh

mkdir "$work/native" "$work/windows"
cp build/bench/tool/tovrin "$work/native/"
cp build/windows/tool/tovrin.exe "$work/windows/"
cp tests/data/sample/JWC_TEMP.TXT "$work/sample.txt"
# shellcheck source=bench/prepare.sh
. bench/prepare.sh
bench_files build/bench/bench/gen_exchange "$records" "$work"

for f in sample utf8 ansi; do
  echo "== $f ($(stat -c %s "$work/$f.txt") bytes): tovrin /R0, native and tovrin.exe under Wine"
  hyperfine -N --warmup 1 --runs "$runs" --style basic \
    --prepare "cp $work/$f.txt $work/native/JWC_TEMP.TXT" \
    --prepare "cp $work/$f.txt $work/windows/JWC_TEMP.TXT" \
    "$work/native/tovrin /R0" \
    "wine $work/windows/tovrin.exe /R0"
done
