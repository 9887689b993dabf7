#!/usr/bin/env bash
# Runs a program of a Linux cross build under QEMU in user mode, on the target's own C library, and
# ends with the program's exit code. CMake's CMAKE_CROSSCOMPILING_EMULATOR for the cross builds
# (cmake/linux-cross.cmake), so that ctest runs the cross-compiled tests; by hand:
#   scripts/qemu-run.sh s390x build/cross-s390x/tests/test_MyFunc
#
# The C library is the target's Debian package libc6 unpacked by scripts/setup.sh cross into
# $TOVRIN_QEMU_ROOTS/<arch> (loader, libc and the iconv modules of one build). QEMU looks up every
# absolute path there first (-L) and falls back to the real one, so the program finds its loader,
# its libraries and iconv's code pages there, and everything else (sources, test data, temporary
# folders) where it is. The library path is named explicitly: the machine's own loader cache
# (/etc/ld.so.cache, not in the unpacked tree) may list a 32-bit x86 C library of another build
# (Debian's libc6-i386), which the loader would otherwise take.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 armhf|i386|s390x PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
arch=$1
shift
case "$arch" in
  armhf) qemu=qemu-arm triplet=arm-linux-gnueabihf ;;
  i386) qemu=qemu-i386 triplet=i386-linux-gnu ;;
  s390x) qemu=qemu-s390x triplet=s390x-linux-gnu ;;
  *) echo "qemu-run.sh: unknown architecture $arch" >&2; exit 2 ;;
esac
root=${TOVRIN_QEMU_ROOTS:-/usr/local/lib/tovrin-qemu}/$arch
if [ ! -e "$root/lib/$triplet/libc.so.6" ] || ! command -v "$qemu" >/dev/null; then
  echo "qemu-run.sh: $qemu or the $arch C library in $root is missing (scripts/setup.sh cross)" >&2
  exit 2
fi
exec "$qemu" -L "$root" -E "LD_LIBRARY_PATH=/lib/$triplet:/usr/lib/$triplet" "$@"
