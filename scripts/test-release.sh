#!/usr/bin/env bash
# The release stage of scripts/test.sh:
#   1. builds the release twice, here and from a copy of the work tree at another path, in another
#      time zone and under another umask, and requires the same bytes of both archives;
#   2. checks the archives' listings, the executables (no time stamp, no build paths, tovrin.exe's
#      version), the third-party notices and the guide (the version, every picture inside, nothing
#      from outside);
#   3. unpacks both archives into a fresh folder and, under Wine on a virtual X screen, lets the
#      unpacked tovrin-host.exe check every registration file of the users' archive and run it as
#      the host would, with the unpacked tovrin.exe (the registration table, test_registration):
#      line runs of every switch, the missing and empty typed values, and a dialog run (OK); and
#      lets the unpacked tovrin-picture.exe draw what the native one draws.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = --on-screen ]; then
  # ---- 3. the unpacked folders under Wine (runs inside xvfb-run) ----
  work=$2
  users=$work/unpacked/$3
  kit=$work/unpacked/$3-devkit
  WINEPREFIX="$work/prefix"
  export WINEPREFIX
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  # shellcheck source=wine-session.sh
  . scripts/wine-session.sh
  echo "== the registration files of the archive, checked by the unpacked tovrin-host.exe"
  (cd "$users" && "$root/scripts/wine-run.sh" "$kit/tovrin-host.exe" check tovrin-*.bat) >"$work/check.txt"
  grep -c ': passes (0 errors, 0 warnings)' "$work/check.txt" | grep -qx 11 ||
    { cat "$work/check.txt" >&2; echo "test-release: not every registration file passes" >&2; exit 1; }
  echo "11 registration files pass"
  echo "== ... and run by it as the host runs them, with the unpacked tovrin.exe"
  TOVRIN_REG_HOST="$kit/tovrin-host.exe" TOVRIN_REG_EMULATOR="$root/scripts/wine-run.sh" \
    TOVRIN_REG_TOOL_DIR="$users" build/native/tests/e2e/test_registration --gtest_brief=1
  echo "== the unpacked tovrin-picture.exe draws what the native one draws"
  (cd tests/data/pictures && "$root/scripts/wine-run.sh" "$kit/tovrin-picture.exe" --title "/R7" r7.txt) \
    >"$work/r7-windows.svg"
  (cd tests/data/pictures && "$root/build/native/picture/tovrin-picture" --title "/R7" r7.txt) >"$work/r7-native.svg"
  cmp "$work/r7-windows.svg" "$work/r7-native.svg"
  echo "the same picture"
  exit 0
fi

scripts/setup.sh windows release build
# The registration table and the native picture command run against the unpacked archives; the
# native tovrin-host makes the registration files of both release builds (the Windows stage
# builds one from scratch inside the Windows build, as a fresh checkout's release does).
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target test_registration tovrin-picture tovrin-host
export TOVRIN_HOST_COMMAND="$root/build/native/host/tovrin-host"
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
kit=dist/$name-devkit-windows-x64.zip

copy=$work/a/second/place/for/the/sources
mkdir -p "$copy"
# The work tree as it stands, committed or not, without what git ignores (builds, dist).
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
echo "== release build again, from $copy (TZ=Pacific/Kiritimati, umask 077)"
(cd "$copy" && umask 077 && TZ=Pacific/Kiritimati scripts/release.sh)
for f in "$(basename "$zip")" "$(basename "$kit")" SHA256SUMS; do
  if ! cmp "dist/$f" "$copy/dist/$f"; then
    echo "test-release: dist/$f differs between the two builds: the release is not reproducible" >&2
    for exe in tool/tovrin.exe host/tovrin-host.exe picture/tovrin-picture.exe; do
      cmp -l "$root/build/release/$exe" "$copy/build/release/$exe" | head >&2 || true
    done
    exit 1
  fi
done
echo "the two builds agree: $(cat dist/SHA256SUMS)"

# ---- 2. what is in the archive ----
(cd dist && sha256sum --quiet -c SHA256SUMS)
/usr/bin/python3 - "$zip" "$kit" "$name" "$version" "$root" "$copy" <<'EOF'
import pathlib, re, struct, sys, zipfile

archive, devkit, name, version, root, copy = sys.argv[1:]
def fail(what):
    sys.exit(f"test-release: {what}")

def listing(path, folder, files):
    z = zipfile.ZipFile(path)
    names = [i.filename for i in z.infolist()]
    want = [f"{folder}/"] + sorted(f"{folder}/{f}" for f in files)
    if names != want:
        fail(f"{path} holds {names}, expected {want}")
    if len({i.date_time for i in z.infolist()}) != 1:
        fail(f"{path}: the entries have different dates")
    print(f"{pathlib.Path(path).name}:", ", ".join(names))
    return z

files = ["LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "tovrin-guide-ja.html", "tovrin.exe",
         "tovrin-settings.bat"] + [f"tovrin-R{n}.bat" for n in range(10)]
z = listing(archive, name, files)
k = listing(devkit, f"{name}-devkit",
            ["LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "tovrin-host.exe", "tovrin-picture.exe"])

def check_exe(label, exe):
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        fail(f"{label} is no PE file")
    if struct.unpack_from("<I", exe, pe + 8)[0] != 0:
        fail(f"{label} carries a time stamp in its header")
    # The optional header of PE32+ holds the data directories from offset 112; entry 6 is the
    # debug directory, which would carry a time stamp and a path of its own.
    opt = pe + 24
    if struct.unpack_from("<H", exe, opt)[0] != 0x20B:
        fail(f"{label} is no 64-bit program")
    if struct.unpack_from("<II", exe, opt + 112 + 6 * 8) != (0, 0):
        fail(f"{label} has a debug directory")
    for folder in (root, copy):
        if folder.encode() in exe or folder.encode("utf-16-le") in exe:
            fail(f"{label} names the build folder {folder}")

exe = z.read(f"{name}/tovrin.exe")
check_exe("tovrin.exe", exe)
# The version information holds its texts in UTF-16.
if f"{version}".encode("utf-16-le") not in exe:
    fail(f"tovrin.exe's version information does not say {version}")
for program in ("tovrin-host.exe", "tovrin-picture.exe"):
    check_exe(program, k.read(f"{name}-devkit/{program}"))

# The compiler's runtime is in every program (winpthreads names its own sources); the notices
# beside them say so, with the licences.
for archive_, folder, programs in ((z, name, ["tovrin.exe"]),
                                   (k, f"{name}-devkit", ["tovrin-host.exe", "tovrin-picture.exe"])):
    notices = archive_.read(f"{folder}/THIRD-PARTY-NOTICES.txt").decode("ascii")
    for program in programs:
        if b"winpthreads" not in archive_.read(f"{folder}/{program}"):
            fail(f"{program} does not carry winpthreads: what do the notices list then?")
        if f"  {program}: the MinGW-w64 runtime (mingw-w64-crt), winpthreads, libstdc++ and libgcc" not in notices:
            fail(f"the notices of {folder} do not list what {program} links")
    for needed in ("mingw-w64-libraries/winpthreads/*", "License: ZPL-2.1", "License: expat",
                   "Lockless Inc.", "GCC RUNTIME LIBRARY EXCEPTION"):
        if needed not in notices:
            fail(f"the notices of {folder} lack {needed!r}")
    if "\r\n" not in notices or "\n" in notices.replace("\r\n", ""):
        fail(f"the notices of {folder} do not end their lines in CR LF")
print("notices: every program listed with the runtime it links, the licence texts beside")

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
for z in "$zip" "$kit"; do
  /usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$z" "$work/unpacked"
done
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-screen "$work" "$name"
echo "== release stage passed: $(cat dist/SHA256SUMS)"
