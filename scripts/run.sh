#!/usr/bin/env bash
# The line tool's main job, end to end: builds the tool, puts it into a temporary folder with a
# sample exchange file, and runs a few line switches one after another, as the host CAD program
# would. After each run it prints the exchange file (the records the host would now draw) and
# the settings file (which carries the last end point to the next run).
#
# Usage: scripts/run.sh [switch and values ...]   (default: /R1, /R2, /R7, then /R3 @ @50 0)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build
cmake --preset native >/dev/null
cmake --build --preset native --target tovrin

sample=tests/data/sample/JWC_TEMP.TXT
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp build/native/tool/tovrin "$work/"

# Both files end their lines in CR LF, and the settings file starts with the UTF-8 mark; neither
# is shown.
show() {
  echo "--- $1"
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$2"
}

run() {
  # The host writes the exchange file afresh before every start of the tool.
  cp "$sample" "$work/JWC_TEMP.TXT"
  echo
  echo "=== tovrin $*"
  (cd "$work" && ./tovrin "$@")
  show "JWC_TEMP.TXT after the run: the records the host draws" "$work/JWC_TEMP.TXT"
  show "tovrin.dat: the settings file" "$work/tovrin.dat"
}

echo "Host folder: $work"
show "JWC_TEMP.TXT as the host writes it" "$sample"
if [ $# -gt 0 ]; then
  run "$@"
else
  run /R1
  run /R2
  run /R7
  run /R3 @ @50 0
fi
