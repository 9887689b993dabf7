#!/usr/bin/env bash
# The release stage of scripts/test.sh:
#   1. builds the release twice, here and from a copy of the work tree at another path, in another
#      time zone and under another umask, and requires the same bytes;
#   2. checks the archive's listing, the executable (no time stamp, no build paths, the version)
#      and the guide (the version, every picture inside, nothing from outside);
#   3. unpacks the archive into a fresh folder and, under Wine on a virtual X screen, lets
#      tovrin-host.exe run every registration file in it as the host would, with the unpacked
#      tovrin.exe (the registration table, test_registration): line runs of every switch, the
#      missing and empty typed values, and a dialog run (OK).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = --on-screen ]; then
  # ---- 3. the unpacked folder under Wine (runs inside xvfb-run) ----
  work=$2
  WINEPREFIX="$work/prefix"
  export WINEPREFIX
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  # shellcheck source=wine-session.sh
  . scripts/wine-session.sh
  echo "== every registration file of the archive, run by tovrin-host.exe as the host runs it"
  TOVRIN_REG_HOST="$root/build/release/host/tovrin-host.exe" TOVRIN_REG_EMULATOR="$root/scripts/wine-run.sh" \
    TOVRIN_REG_TOOL_DIR="$work/unpacked/$3" build/native/tests/e2e/test_registration --gtest_brief=1
  exit 0
fi

scripts/setup.sh windows release build
# The registration table runs against the unpacked archive.
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target test_registration
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-release.XXXXXX")
trap 'rm -rf "$work" "$work.lock"' EXIT

# Both builds date their files by the same commit; everything else about them differs.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then SOURCE_DATE_EPOCH=$(git log -1 --format=%ct); fi
export SOURCE_DATE_EPOCH

# ---- 1. two builds, two paths ----
echo "== release build here"
scripts/release.sh
version=$(cat build/release/tovrin-version.txt)
name=tovrin-$version
zip=dist/$name-windows-x64.zip

copy=$work/a/second/place/for/the/sources
mkdir -p "$copy"
# The work tree as it stands, committed or not, without what git ignores (builds, dist).
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
echo "== release build again, from $copy (TZ=Pacific/Kiritimati, umask 077)"
(cd "$copy" && umask 077 && TZ=Pacific/Kiritimati scripts/release.sh)
for f in "$(basename "$zip")" SHA256SUMS; do
  if ! cmp "dist/$f" "$copy/dist/$f"; then
    echo "test-release: dist/$f differs between the two builds: the release is not reproducible" >&2
    cmp -l "$root/build/release/tool/tovrin.exe" "$copy/build/release/tool/tovrin.exe" | head >&2 || true
    exit 1
  fi
done
echo "the two builds agree: $(cat dist/SHA256SUMS)"

# ---- 2. what is in the archive ----
(cd dist && sha256sum --quiet -c SHA256SUMS)
/usr/bin/python3 - "$zip" "$name" "$version" "$root" "$copy" <<'EOF'
import pathlib, re, struct, sys, zipfile

archive, name, version, root, copy = sys.argv[1:]
def fail(what):
    sys.exit(f"test-release: {what}")

z = zipfile.ZipFile(archive)
names = [i.filename for i in z.infolist()]
files = ["LICENSE.txt", "tovrin-guide-ja.html", "tovrin.exe", "tovrin-settings.bat"]
files += [f"tovrin-R{n}.bat" for n in range(10)]
want = [f"{name}/"] + sorted(f"{name}/{f}" for f in files)
if names != want:
    fail(f"the archive holds {names}, expected {want}")
if len({i.date_time for i in z.infolist()}) != 1:
    fail("the archive's entries have different dates")
print("archive listing:", ", ".join(names))

exe = z.read(f"{name}/tovrin.exe")
pe = struct.unpack_from("<I", exe, 0x3C)[0]
if exe[pe:pe + 4] != b"PE\0\0":
    fail("tovrin.exe is no PE file")
if struct.unpack_from("<I", exe, pe + 8)[0] != 0:
    fail("tovrin.exe carries a time stamp in its header")
# The optional header of PE32+ holds the data directories from offset 112; entry 6 is the
# debug directory, which would carry a time stamp and a path of its own.
opt = pe + 24
if struct.unpack_from("<H", exe, opt)[0] != 0x20B:
    fail("tovrin.exe is no 64-bit program")
if struct.unpack_from("<II", exe, opt + 112 + 6 * 8) != (0, 0):
    fail("tovrin.exe has a debug directory")
for folder in (root, copy):
    if folder.encode() in exe or folder.encode("utf-16-le") in exe:
        fail(f"tovrin.exe names the build folder {folder}")
# The version information holds its texts in UTF-16.
if f"{version}".encode("utf-16-le") not in exe:
    fail(f"tovrin.exe's version information does not say {version}")

guide = z.read(f"{name}/tovrin-guide-ja.html").decode("utf-8")
if f"Tovrin {version}" not in guide or '<html lang="ja">' not in guide:
    fail("the guide does not name the version, or is not in Japanese")
if re.search(r'(?:src|href)="(?!#|data:)', guide):
    fail("the guide refers to something outside it")
source = pathlib.Path(root, "docs/ja/guide.md").read_text(encoding="utf-8")
for svg in sorted(pathlib.Path(root, "docs/pictures").glob("*.svg")):
    if f"../pictures/{svg.name}" not in source:
        fail(f"the guide does not show {svg.name}")
print(f"guide: {guide.count('data:image/svg+xml')} pictures and "
      f"{guide.count('data:image/png')} screenshots inside, nothing from outside")
lic = z.read(f"{name}/LICENSE.txt")
if not lic.startswith(b"MIT License\r\n"):
    fail("LICENSE.txt is not the MIT licence with CR LF")
EOF

# ---- 3. unpack into a fresh folder and run it under Wine ----
mkdir "$work/unpacked"
/usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$zip" "$work/unpacked"
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-screen "$work" "$name"
echo "== release stage passed: $(cat dist/SHA256SUMS)"
