#!/usr/bin/env bash
# Builds the release for Windows, from a clean checkout on a fresh Debian machine:
#
#   dist/tovrin-<version>-windows-x64.zip         for users of the line tool: one folder
#                                                 tovrin-<version>/ holding tovrin.exe, the
#                                                 registration files tovrin-*.bat through which the
#                                                 host starts it, LICENSE.txt,
#                                                 THIRD-PARTY-NOTICES.txt and the users' guide
#                                                 tovrin-guide-ja.html
#   dist/tovrin-<version>-devkit-windows-x64.zip  for people who write tools for the host on
#                                                 Windows: one folder tovrin-<version>-devkit/
#                                                 holding tovrin-host.exe and tovrin-picture.exe,
#                                                 LICENSE.txt and THIRD-PARTY-NOTICES.txt
#   dist/SHA256SUMS                               both archives' SHA-256, as sha256sum writes them
#
# The same commit gives the same bytes from any folder, on any day: the executables are built by
# the `release` preset (no time stamp, no build paths, no symbols), the registration files by
# tovrin-host from registration/*.bat.in at build time, the guide from docs/ja/guide.md with the
# pictures of docs/pictures inside it, the notices from the licence texts of Debian's mingw-w64
# packages (scripts/third-party-notices.py), and the archives with fixed dates, permissions and
# order. The dates are those of the last commit (or SOURCE_DATE_EPOCH when set). The version is the
# CMake project version, nowhere else.
#
# Usage: scripts/release.sh     (TOVRIN_HOST_COMMAND=<a tovrin-host of this machine> spares its build)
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

echo "== tovrin.exe, tovrin-host.exe, tovrin-picture.exe and the registration files (preset release)"
# The registration files are made by a tovrin-host of this machine: the one named in
# TOVRIN_HOST_COMMAND, or else one that the build makes first from the same sources.
configure=()
if [ -n "${TOVRIN_HOST_COMMAND:-}" ]; then configure+=(-DTOVRIN_HOST_COMMAND="$TOVRIN_HOST_COMMAND"); fi
cmake --preset release "${configure[@]}" >/dev/null
cmake --build --preset release
version=$(cat build/release/tovrin-version.txt)
name=tovrin-$version

rm -rf build/release/dist
stage=build/release/dist/$name
devkit=build/release/dist/$name-devkit
mkdir -p "$stage" "$devkit"
cp build/release/tool/tovrin.exe "$stage/tovrin.exe"
# The registration files, made at build time in the host's code page beside tovrin.exe.
cp build/release/tool/tovrin-*.bat "$stage/"
cp build/release/host/tovrin-host.exe build/release/picture/tovrin-picture.exe "$devkit/"
# Notepad and every other Windows editor read CR LF.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
cp "$stage/LICENSE.txt" "$devkit/LICENSE.txt"
# The programs link the compiler's runtime statically, whose licences ask for their notices in
# every copy.
/usr/bin/python3 scripts/third-party-notices.py "$stage/THIRD-PARTY-NOTICES.txt" tovrin.exe
/usr/bin/python3 scripts/third-party-notices.py "$devkit/THIRD-PARTY-NOTICES.txt" tovrin-host.exe tovrin-picture.exe
echo "== the users' guide"
/usr/bin/python3 scripts/guide.py --version "$version" --out "$stage/tovrin-guide-ja.html"

echo "== the archives"
mkdir -p dist
zip=dist/$name-windows-x64.zip
kit=dist/$name-devkit-windows-x64.zip
rm -f "$zip" "$kit" dist/SHA256SUMS
/usr/bin/python3 scripts/make-zip.py "$zip" "$stage"
/usr/bin/python3 scripts/make-zip.py "$kit" "$devkit"
(cd dist && sha256sum "$(basename "$zip")" "$(basename "$kit")" >SHA256SUMS)
cat dist/SHA256SUMS
