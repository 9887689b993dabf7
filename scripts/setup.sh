#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine, skipping what is there.
# Usage: scripts/setup.sh [group...]   groups: build (default), format, windows, release, fuzz, bench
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
