#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds, and runs every test: the form of every
# source, the native build and its tests, the same tests without the processor-specific fast
# paths and under AddressSanitizer + UndefinedBehaviorSanitizer, the library consumed as an
# installed package and as a subproject, the Windows build under Wine, the release archive (built
# twice to prove it reproducible, then unpacked and run under Wine), the cross builds for 32-bit
# ARM, 32-bit x86 and big-endian s390x with their tests under QEMU, and a short run of every fuzz
# target. Every stage is part of the repository: a stage whose script is missing fails.
#
#   scripts/test.sh            everything
#   scripts/test.sh native     only some stages: format native portable asan package windows release
#                              cross fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(format native portable asan package windows release cross fuzz)

jobs=$(nproc 2>/dev/null || echo 2)
started=$(date +%s)
stage_header() { echo; echo "== $1 ($(( $(date +%s) - started )) s)"; }

# Builds a preset and runs its tests.
build_and_test() {
  scripts/setup.sh build
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1"
}

run_stage() {
  case "$1" in
    format)
      stage_header "source form (.clang-format)"
      scripts/check-format.sh
      ;;
    native)
      stage_header "native build and tests"
      build_and_test native
      ;;
    portable)
      stage_header "portable build and tests (no SSE2 fast paths)"
      build_and_test portable
      ;;
    asan)
      stage_header "sanitizer build and tests (ASan + UBSan)"
      build_and_test asan
      ;;
    package)
      stage_header "the library as an installed package and as a subproject, used by the example"
      scripts/test-package.sh
      ;;
    windows)
      stage_header "Windows build under Wine"
      scripts/test-windows.sh
      ;;
    release)
      stage_header "the release archive: reproducible, complete, and run under Wine"
      scripts/test-release.sh
      ;;
    cross)
      stage_header "cross builds under QEMU: 32-bit ARM, 32-bit x86, big-endian s390x"
      scripts/test-cross.sh
      ;;
    fuzz)
      stage_header "short fuzz runs"
      scripts/fuzz-smoke.sh
      ;;
    *) echo "test.sh: unknown stage $1" >&2; exit 2 ;;
  esac
}

for s in "${stages[@]}"; do run_stage "$s"; done
stage_header "all tests passed"
