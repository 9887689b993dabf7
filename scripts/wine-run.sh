#!/usr/bin/env bash
# Runs a Windows program under Wine in our test environment (see wine-env.sh) and ends with the
# program's exit code. CMake's CMAKE_CROSSCOMPILING_EMULATOR for the Windows build, so that ctest
# runs the cross-compiled tests; also handy by hand: scripts/wine-run.sh build/windows/tool/tovrin.exe
#
# The program's output goes through files, not straight to our caller: Wine starts its own
# background processes (services, the desktop) on first use, and they would inherit the caller's
# output pipe and keep it open, so that ctest would wait for them long after the test has ended.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"
"$here/wine-prefix.sh"

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
wine "$@" </dev/null >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit "$status"
