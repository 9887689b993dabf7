#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds, and runs every test:
# the native build, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, the
# library consumed as an installed package, the Windows build under Wine, the release archive
# (built twice to prove it reproducible, then unpacked and run under Wine), and a short run of
# every fuzz target.
#
#   scripts/test.sh            everything
#   scripts/test.sh native     only some stages: native asan package windows release fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(native asan package windows release fuzz)

jobs=$(nproc 2>/dev/null || echo 2)
started=$(date +%s)
stage_header() { echo; echo "== $1 ($(( $(date +%s) - started )) s)"; }

run_stage() {
  case "$1" in
    native)
      stage_header "native build and tests"
      scripts/setup.sh build
      cmake --preset native >/dev/null
      cmake --build --preset native -j "$jobs"
      ctest --preset native
      ;;
    asan)
      stage_header "sanitizer build and tests (ASan + UBSan)"
      scripts/setup.sh build
      cmake --preset asan >/dev/null
      cmake --build --preset asan -j "$jobs"
      ctest --preset asan
      ;;
    package)
      if [ -x scripts/test-package.sh ]; then
        stage_header "the library as an installed package, used by the example"
        scripts/test-package.sh
      fi
      ;;
    windows)
      if [ -x scripts/test-windows.sh ]; then
        stage_header "Windows build under Wine"
        scripts/test-windows.sh
      fi
      ;;
    release)
      if [ -x scripts/test-release.sh ]; then
        stage_header "the release archive: reproducible, complete, and run under Wine"
        scripts/test-release.sh
      fi
      ;;
    fuzz)
      if [ -x scripts/fuzz-smoke.sh ]; then
        stage_header "short fuzz runs"
        scripts/fuzz-smoke.sh
      fi
      ;;
    *) echo "test.sh: unknown stage $1" >&2; exit 2 ;;
  esac
}

for s in "${stages[@]}"; do run_stage "$s"; done
stage_header "all tests passed"
