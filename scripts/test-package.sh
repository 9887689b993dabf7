#!/usr/bin/env bash
# Proves the two ways a project takes the library in: installs the library into a temporary prefix
# and builds the example against it with find_package(Tovrin), then builds the example again with
# Tovrin's sources as a subproject (add_subdirectory), as any other project would; each build makes
# the example's registration file with tovrin_add_registration, and each example runs on a sample
# exchange file, which must come out as expected. Then the installed tovrin-host checks the
# example's registration file and runs it natively (--native) on the sample as the host would, and
# the installed picture command draws that run. Last, the geometry built with a consumer's hostile
# options (tests/flags) must still give the bits of the reference tables.
# Usage: scripts/test-package.sh   (extra arguments go to the configure step of the library)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh build package

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

echo "== library: build and install into $work/prefix"
cmake -S "$root" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DTOVRIN_BUILD_TESTS=OFF -DTOVRIN_BUILD_TOOL=OFF -DTOVRIN_BUILD_PICTURE=ON -DTOVRIN_BUILD_HOST=ON \
  -DTOVRIN_INSTALL=ON \
  -DCMAKE_INSTALL_PREFIX="$work/prefix" "$@" >/dev/null
cmake --build "$work/build" -j2
cmake --install "$work/build" >/dev/null

echo "== example: build against the installed package"
cmake -S "$root/examples" -B "$work/example" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example" -j2

echo "== example: build with Tovrin as a subproject"
cmake -S "$root/examples" -B "$work/subproject" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DTOVRIN_SOURCE_DIR="$root" >/dev/null
cmake --build "$work/subproject" -j2
if [ -e "$work/subproject/tovrin/tool" ] || [ -e "$work/subproject/tovrin/tests" ]; then
  echo "test-package: as a subproject Tovrin must build its libraries (and the tovrin-host asked for) only" >&2
  exit 1
fi
echo "== example: its own test of a run as the host runs it (tovrin_add_host_test), in both builds"
ctest --test-dir "$work/example" --output-on-failure
ctest --test-dir "$work/subproject" --output-on-failure
for build in example subproject; do
  if ! cmp -s "$work/$build/MoveSelection.bat" "$work/example/MoveSelection.bat" || [ ! -s "$work/$build/MoveSelection.bat" ]; then
    echo "test-package: the $build build made no registration file MoveSelection.bat, or another one" >&2
    exit 1
  fi
done

# Runs one build of the example on the sample and compares what it wrote with the expected file.
run_example() {
  echo "== example ($1): run"
  cp "$root/examples/sample/JWC_TEMP.TXT" "$work/JWC_TEMP.TXT"
  "$work/$1/move_selection" "$work/JWC_TEMP.TXT" 100 -50
  if ! cmp -s "$work/JWC_TEMP.TXT" "$root/examples/sample/expected.txt"; then
    echo "test-package: the example ($1) wrote something else than examples/sample/expected.txt:" >&2
    diff <(tr -d '\r' <"$root/examples/sample/expected.txt") <(tr -d '\r' <"$work/JWC_TEMP.TXT") >&2 || true
    exit 1
  fi
}
run_example example
run_example subproject

echo "== tovrin-host: the example's registration file checked and run natively, as the host would"
"$work/prefix/bin/tovrin-host" check "$work/example/MoveSelection.bat"
"$work/prefix/bin/tovrin-host" run "$work/example/MoveSelection.bat" --native \
  --drawing "$root/examples/sample/JWC_TEMP.TXT" --select -100,-100,200,200 --type 100 --type -50 \
  --out "$work/run" | tee "$work/run.txt"
grep -q "hd: the host deletes the 8 selected entities" "$work/run.txt"
if ! cmp -s "$work/run/after.txt" "$root/examples/sample/run-expected.txt"; then
  echo "test-package: the run wrote something else than examples/sample/run-expected.txt:" >&2
  diff <(tr -d '\r' <"$root/examples/sample/run-expected.txt") <(tr -d '\r' <"$work/run/after.txt") >&2 || true
  exit 1
fi
# A value left empty: the batch file does not start the tool, and the host reports so.
status=0
"$work/prefix/bin/tovrin-host" run "$work/example/MoveSelection.bat" --native \
  --drawing "$root/examples/sample/JWC_TEMP.TXT" --select -100,-100,200,200 --type 100 --type "" \
  >"$work/empty.txt" || status=$?
if [ "$status" -ne 3 ] || ! grep -q "^verdict: not executed" "$work/empty.txt"; then
  cat "$work/empty.txt" >&2
  echo "test-package: with a value left empty the run must end not executed (status 3, not $status)" >&2
  exit 1
fi

echo "== picture command: the example's run drawn by the installed tovrin-picture"
"$work/prefix/bin/tovrin-picture" --title "move_selection 100 -50" \
  "$root/examples/sample/JWC_TEMP.TXT" "$work/JWC_TEMP.TXT" >"$work/picture.svg"
# The elements of one group of the picture, by tag: "line 4 circle 2 ..."
count() {
  awk -v g="<g class=\"$1\"" 'index($0, g) == 1 { on = 1; next } on && /^<\/g>/ { on = 0 }
    on { split($1, t, "<"); n[t[2]]++ }
    END { printf "line %d circle %d text %d path %d", n["line"], n["circle"], n["text"], n["path"] }' "$2"
}
# What each group of a picture holds: expect_groups PICTURE WHICH "group|counts" ...
expect_groups() {
  local picture=$1 which=$2 want group got
  shift 2
  for want in "$@"; do
    group=${want%%|*}
    got=$(count "$group" "$picture")
    if [ "$got" != "${want#*|}" ]; then
      echo "test-package: $which: the $group group holds $got, expected ${want#*|}" >&2
      exit 1
    fi
  done
}
# Sent: a line, a circle, a text, a point, a solid, a polyline of two lines, a dimension (line and
# text). Written: the same moved, the dimension's text too, which the library writes on a line of
# its own after its record.
expect_groups "$work/picture.svg" "the picture" \
  "sent|line 4 circle 2 text 2 path 1" "written|line 4 circle 2 text 2 path 1"
# The picture of the run through tovrin-host: the selection that hd deletes, grey and dashed, what
# the tool wrote, and the range that the user selected.
expect_groups "$work/run/picture.svg" "the run's picture" \
  "sent|line 0 circle 0 text 0 path 0" "deleted|line 4 circle 2 text 2 path 1" \
  "written|line 4 circle 2 text 2 path 1"
grep -q '<rect class="selection"' "$work/run/picture.svg"
# The geometry's bits must not depend on the including build's options: fused multiply-adds
# (-ffp-contract=fast with an FMA-capable -march), GNU mode, -O3. tests/flags takes Tovrin in as a
# subproject and also compiles the geometry's sources straight into a program of its own, where
# none of Tovrin's CMake options reach them; with GCC and with Clang. Each program
# first shows that the compiler fused a product and a sum in its own file, and the object file of
# the bare build is searched for fused multiply-add instructions, so that the options are seen to
# have taken effect. The programs need a processor with AVX2 and FMA (x86-64-v3).
if [ "$(uname -m)" = x86_64 ]; then
  hostile="-O3 -march=x86-64-v3 -ffp-contract=fast -std=gnu++20"
  run=()
  if ! grep -qw avx2 /proc/cpuinfo || ! grep -qw fma /proc/cpuinfo; then
    # QEMU's x86-64 emulator runs AVX2 and FMA code on any x86-64 machine.
    command -v qemu-x86_64 >/dev/null || { echo "test-package: this processor lacks AVX2 or FMA, and qemu-x86_64 is not installed" >&2; exit 1; }
    run=(qemu-x86_64 -cpu max)
  fi
  for cxx in g++ clang++; do
    command -v "$cxx" >/dev/null || { echo "test-package: $cxx is not installed (scripts/setup.sh package)" >&2; exit 1; }
    echo "== the geometry under hostile options ($cxx $hostile)"
    cmake -S "$root/tests/flags" -B "$work/flags-$cxx" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$hostile" -DTOVRIN_SOURCE_DIR="$root" >/dev/null
    cmake --build "$work/flags-$cxx" -j2 --target check_geometry check_geometry_bare >/dev/null
    fused=$(find "$work/flags-$cxx/CMakeFiles/check_geometry_bare.dir" -name Extended.cpp.o \
      -exec objdump -d {} + | grep -c vfmadd || true)
    echo "fused multiply-adds in the bare build's Extended.cpp.o: $fused"
    for program in check_geometry check_geometry_bare; do
      echo "-- $program"
      "${run[@]}" "$work/flags-$cxx/$program"
    done
  done
fi
echo "== package test passed"
