#!/usr/bin/env bash
# Builds the release for Windows users, from a clean checkout on a fresh Debian machine:
#
#   dist/tovrin-<version>-windows-x64.zip   one folder tovrin-<version>/ holding tovrin.exe, the
#                                           registration files tovrin-*.bat through which the
#                                           host starts it, LICENSE.txt and the users' guide
#                                           tovrin-guide-ja.html
#   dist/SHA256SUMS                         the archive's SHA-256, as sha256sum writes it
#
# The same commit gives the same bytes from any folder, on any day: the executable is built by the
# `release` preset (no time stamp, no build paths, no symbols), the registration files by
# tovrin-host from registration/*.bat.in at build time, the guide from docs/ja/guide.md with
# the pictures of docs/pictures inside it, and the archive with fixed dates, permissions and order.
# The dates are those of the last commit (or SOURCE_DATE_EPOCH when set). The version is the CMake
# project version, nowhere else.
#
# Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh release

if [ -d .git ] || [ -f .git ]; then
  if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    echo "release: the work tree has changes that are not committed; this is no release build" >&2
  fi
  : "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct)}"
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "release: no git history to date the files by; set SOURCE_DATE_EPOCH" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH

echo "== tovrin.exe (preset release)"
cmake --preset release >/dev/null
cmake --build --preset release
version=$(cat build/release/tovrin-version.txt)
name=tovrin-$version

stage=build/release/dist/$name
rm -rf build/release/dist
mkdir -p "$stage"
cp build/release/tool/tovrin.exe "$stage/tovrin.exe"
# The registration files, made at build time in the host's code page beside tovrin.exe.
cp build/release/tool/tovrin-*.bat "$stage/"
# Notepad and every other Windows editor read CR LF.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
echo "== the users' guide"
/usr/bin/python3 scripts/guide.py --version "$version" --out "$stage/tovrin-guide-ja.html"

echo "== the archive"
mkdir -p dist
zip=dist/$name-windows-x64.zip
rm -f "$zip" dist/SHA256SUMS
/usr/bin/python3 scripts/make-zip.py "$zip" "$stage"
(cd dist && sha256sum "$(basename "$zip")" >SHA256SUMS)
cat dist/SHA256SUMS
