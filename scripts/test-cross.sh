#!/usr/bin/env bash
# The cross builds and their tests: the library, the line tool and every unit test program built
# with Debian's cross compilers for 32-bit ARM (armhf), 32-bit x86 (i386) and big-endian s390x, and
# run under QEMU in user mode (scripts/qemu-run.sh, the builds' CMAKE_CROSSCOMPILING_EMULATOR); then
# the end-to-end table of line runs (the native harness) against each build's tool, as the Windows
# stage does with tovrin.exe. The library promises the same bytes on every machine: these are
# machines with another byte order, char signedness, long double and word size than ours.
#
#   scripts/test-cross.sh [armhf|i386|s390x ...]     (default: all three)
set -euo pipefail
cd "$(dirname "$0")/.."

arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(armhf i386 s390x)
for a in "${arches[@]}"; do
  case "$a" in
    armhf | i386 | s390x) ;;
    *) echo "test-cross.sh: unknown architecture $a" >&2; exit 2 ;;
  esac
done

scripts/setup.sh build cross

# The end-to-end harness starts the tool as a process of its own, the POSIX way: a native program.
echo "== native end-to-end harness"
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc 2>/dev/null || echo 2)" --target test_e2e

for a in "${arches[@]}"; do
  started=$SECONDS
  echo "== $a: build"
  cmake --preset "cross-$a" >/dev/null
  cmake --build --preset "cross-$a"
  built=$SECONDS
  echo "== $a: unit tests under QEMU"
  ctest --preset "cross-$a"
  echo "== $a: line runs of its tovrin (end-to-end table under QEMU)"
  TOVRIN_E2E_TOOL="$PWD/build/cross-$a/tool/tovrin" \
    TOVRIN_E2E_EMULATOR="$PWD/scripts/qemu-run.sh $a" \
    build/native/tests/e2e/test_e2e --gtest_brief=1
  echo "== $a: built in $((built - started)) s, tested in $((SECONDS - built)) s"
done
