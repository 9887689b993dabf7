#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine, skipping what is there.
# Usage: scripts/setup.sh [group...]   groups: build (default), format, windows, release, fuzz, bench,
#                                       cross, package
set -euo pipefail

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)

packages=()
for g in "${groups[@]}"; do
  case "$g" in
    build) packages+=(cmake ninja-build g++ make googletest libgtest-dev libgmock-dev python3) ;;
    format) packages+=(clang-format git) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth
                        fonts-ipafont-gothic fontconfig locales x11-apps imagemagick python3) ;;
    release) packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64 python3 python3-markdown) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev mawk gawk hyperfine time) ;;
    cross) packages+=(g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user) ;;
    # The second compiler of the hostile-options check, and objdump to look into its objects.
    package) packages+=(clang binutils) ;;
    *) echo "setup.sh: unknown group $g" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes the ANSI code page from the Unix locale: the Windows tests need ja_JP.UTF-8 to exist.
for g in "${groups[@]}"; do
  if [ "$g" = windows ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    echo "setup: generating the locale ja_JP.UTF-8"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
done

# The cross builds run their tests under QEMU on each target's own C library (scripts/qemu-run.sh):
# Debian's libc6 of that architecture, whose iconv modules hold the code pages (CP932) that the
# text-file layer needs; the cross compilers' own C library has none. It is unpacked, not installed:
# a foreign libc6 installs only at exactly the version of the machine's own, which a machine that
# lags behind the archive does not have, and unpacking leaves the machine's libraries alone.
for g in "${groups[@]}"; do
  [ "$g" = cross ] || continue
  roots=${TOVRIN_QEMU_ROOTS:-/usr/local/lib/tovrin-qemu}
  need=()
  for arch in armhf i386 s390x; do
    [ -e "$roots/$arch/libc6-version" ] || need+=("$arch")
  done
  [ ${#need[@]} -eq 0 ] && continue
  echo "setup: unpacking the C library of ${need[*]} into $roots"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  for arch in "${need[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      $SUDO dpkg --add-architecture "$arch"
    fi
  done
  $SUDO apt-get update -qq
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # apt's download sandbox user cannot write into a folder of root's.
  sandbox=()
  if [ "$(id -u)" -eq 0 ]; then sandbox=(-o APT::Sandbox::User=root); fi
  for arch in "${need[@]}"; do
    (cd "$work" && apt-get download -qq "${sandbox[@]}" "libc6:$arch")
    deb=$(ls "$work"/libc6_*_"$arch".deb)
    $SUDO rm -rf "$roots/$arch.new"
    $SUDO mkdir -p "$roots/$arch.new"
    $SUDO dpkg-deb -x "$deb" "$roots/$arch.new"
    dpkg-deb -f "$deb" Version | $SUDO tee "$roots/$arch.new/libc6-version" >/dev/null
    $SUDO rm -rf "$roots/$arch"
    $SUDO mv "$roots/$arch.new" "$roots/$arch"
  done
done
