#!/usr/bin/env bash
# The Windows build and its tests: installs what is missing, cross-compiles tovrin.exe, tovrin-host.exe,
# tovrin-picture.exe and the test programs with mingw-w64, checks that the programs need no DLL of
# the compiler and tovrin.exe no function that Windows 7 lacks, and runs every test under Wine in a
# throw-away prefix, on a virtual X screen for the dialog tests: the unit tests, the line runs, the
# registration files run through tovrin-host.exe (and through the native tovrin-host with Wine's
# cmd), the example tool built for Windows from the installed package with the toolchain file and
# run through tovrin-host (and its own test of a run); tovrin-host's verdicts under Wine; the
# dialog's scale tests at 100 %, 150 % and 200 %.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --on-screen ]; then
  scripts/setup.sh windows

  # The end-to-end tables are native programs that start the tool the way the host does (the line
  # runs) or through tovrin-host (the registration files); here they start tovrin.exe through Wine.
  # The same tovrin-host makes the Windows build's registration files, which spares that build one
  # of its own.
  echo "== native end-to-end harness and tovrin-host"
  scripts/setup.sh build
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$(nproc 2>/dev/null || echo 2)" --target test_e2e test_registration tovrin-host

  echo "== windows build (mingw-w64)"
  cmake --preset windows -DTOVRIN_HOST_COMMAND="$PWD/build/native/host/tovrin-host" >/dev/null
  cmake --build --preset windows

  exe=build/windows/tool/tovrin.exe
  # Users get these files alone: they may import system DLLs only, never the compiler's runtime
  # (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll).
  for program in "$exe" build/windows/host/tovrin-host.exe build/windows/picture/tovrin-picture.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }')
    echo "$(basename "$program") imports:" $dlls
    if echo "$dlls" | grep -qi '^lib'; then
      echo "$program depends on a runtime DLL; it must be linked statically" >&2
      exit 1
    fi
  done
  # Nor may it import a function that Windows 7 SP1 lacks (Windows would not start it there): the
  # DPI functions of later versions are looked up at run time.
  newer=$(x86_64-w64-mingw32-objdump -p "$exe" |
    grep -Eo '\b(GetDpiFor[A-Za-z]*|[A-Za-z]*ForDpi|[A-Za-z]*DpiAwareness[A-Za-z]*|EnableNonClientDpiScaling)\b' |
    sort -u || true)
  if [ -n "$newer" ]; then
    echo "tovrin.exe imports functions that Windows 7 lacks:" $newer >&2
    exit 1
  fi

  # A tool of one's own for Windows, as docs/tool-authors.md builds it: the Windows build of the
  # package installed, the example configured with the installed toolchain file and the prefix in
  # CMAKE_PREFIX_PATH, its registration file made by the tovrin-host of this machine.
  echo "== the example for Windows, from the installed package and its toolchain file"
  example=build/windows-example
  rm -rf "$example"
  cmake --install build/windows --prefix "$example/prefix" >/dev/null
  cmake -S examples -B "$example/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/$example/prefix/lib/cmake/Tovrin/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$PWD/$example/prefix" -DTOVRIN_HOST_COMMAND="$PWD/build/native/host/tovrin-host" >/dev/null
  cmake --build "$example/build"
  dlls=$(x86_64-w64-mingw32-objdump -p "$example/build/move_selection.exe" | awk '/DLL Name:/ { print $3 }')
  if echo "$dlls" | grep -qi '^lib'; then
    echo "move_selection.exe depends on a runtime DLL; the toolchain file links it statically" >&2
    exit 1
  fi

  # Everything of the Wine session runs on one X screen: Wine's desktop process belongs to the
  # display of whichever program starts it first, and a desktop without a display would leave the
  # dialog tests waiting for a window that never shows.
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-screen
fi

# One prefix for the whole session: making it takes Wine a quarter of a minute, running a program
# in it well under a second.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-wine.XXXXXX")
export WINEPREFIX
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
}
trap cleanup EXIT
# shellcheck source=wine-scale.sh
. scripts/wine-scale.sh
# The session starts at 100 %; the dialog's scale tests run again at 150 % and 200 % at the end.
wine_session_at_dpi 96

echo "== line runs of tovrin.exe (end-to-end table under Wine)"
TOVRIN_E2E_TOOL="$PWD/build/windows/tool/tovrin.exe" TOVRIN_E2E_EMULATOR="$PWD/scripts/wine-run.sh" \
  build/native/tests/e2e/test_e2e --gtest_brief=1

echo "== unit tests and the dialog test (Wine, 96 DPI)"
# The dialog's scale tests fail when the screen is not at the DPI named here.
TOVRIN_TEST_DPI=96 ctest --preset windows

echo "== the registration files, run as the host runs them by tovrin-host.exe (Wine)"
TOVRIN_REG_HOST="$PWD/build/windows/host/tovrin-host.exe" TOVRIN_REG_EMULATOR="$PWD/scripts/wine-run.sh" \
  TOVRIN_REG_TOOL_DIR="$PWD/build/windows/tool" build/native/tests/e2e/test_registration --gtest_brief=1
echo "== ... and by the native tovrin-host through Wine's cmd"
TOVRIN_REG_HOST="$PWD/build/native/host/tovrin-host" TOVRIN_REG_TOOL_DIR="$PWD/build/windows/tool" \
  build/native/tests/e2e/test_registration --gtest_brief=1

echo "== the example under Wine: move_selection.exe through MoveSelection.bat, run by tovrin-host"
# In a folder whose name the ANSI code page (932) cannot hold: the tool takes its path from the
# UTF-16 command line (ParamStr).
example=build/windows-example
folder="$example/run/Tovrin 例 café/MoveSelection"
rm -rf "$example/run"
mkdir -p "$folder"
cp "$example/build/move_selection.exe" "$example/build/MoveSelection.bat" "$folder/"
build/native/host/tovrin-host run "$folder/MoveSelection.bat" --drawing examples/sample/JWC_TEMP.TXT \
  --select -100,-100,200,200 --type 100 --type -50 --out "$example/run/out" --timeout 120 | tee "$example/run/report.txt"
grep -q "hd: the host deletes the 8 selected entities" "$example/run/report.txt"
cmp "$example/run/out/after.txt" examples/sample/run-expected.txt

echo "== the example's own test of a run (tovrin_add_host_test) under Wine"
ctest --test-dir "$example/build" --output-on-failure

echo "== tovrin-host's verdicts under Wine: a crash, a program that cmd does not find"
verdicts=build/windows-verdicts
rm -rf "$verdicts"
mkdir -p "$verdicts/tool" "$verdicts/home"
printf 'int main(void) { volatile int* p = 0; *p = 1; return 0; }\n' >"$verdicts/crash.c"
x86_64-w64-mingw32-gcc -o "$verdicts/tool/crash.exe" "$verdicts/crash.c"
for call in '"%~dp0crash.exe"' '"%~dp0missing.exe"'; do
  printf '%s\n' '@REM 試し' '@echo off' 'goto RUN' 'REM #jww' 'REM #cd' 'REM #h0' 'REM #e' ':RUN' \
    "$call" >"$verdicts/t.bat.in"
  build/native/host/tovrin-host make "$verdicts/t.bat.in" -o "$verdicts/tool" >/dev/null
  status=0
  build/native/host/tovrin-host run "$verdicts/tool/t.bat" --timeout 120 >"$verdicts/report.txt" || status=$?
  cat "$verdicts/report.txt"
  case "$call" in
    *crash*) want=5 says="verdict: the tool crashed: exception 0xC0000005, access violation" ;;
    *) want=4 says="verdict: the run could not be made: cmd found no program" ;;
  esac
  if [ "$status" -ne "$want" ] || ! grep -q "^$says" "$verdicts/report.txt"; then
    echo "test-windows: $call under Wine: status $status, expected $want and \"$says\"" >&2
    exit 1
  fi
done
# Without WINEPREFIX, a prefix of tovrin-host's own in the user's cache folder, made once; the
# user's ~/.wine is neither used nor made.
(
  unset WINEPREFIX
  export HOME="$PWD/$verdicts/home" XDG_CACHE_HOME=
  build/native/host/tovrin-host run "$verdicts/tool/t.bat" --timeout 300 --quiet || true
  test -e "$HOME/.cache/tovrin-host/wine/.tovrin-host-ready"
  test ! -e "$HOME/.wine"
  WINEPREFIX="$HOME/.cache/tovrin-host/wine" wineserver -k >/dev/null 2>&1 || true
)

echo "== every command of docs/tool-authors.md"
scripts/test-tool-authors.sh

for dpi in 144 192; do
  echo "== the dialog at $dpi DPI ($((dpi * 100 / 96)) %)"
  wine_session_at_dpi "$dpi"
  TOVRIN_TEST_DPI=$dpi scripts/wine-run.sh build/windows/tests/dialog/test_dialog.exe \
    --gtest_filter='DialogScaleTest.*' --gtest_brief=1
done
