#!/usr/bin/env bash
# Draws the picture of every switch for the README and the users' guide, from real runs: for each
# row of the table below it puts the line tool into a fresh folder with the exchange file of
# tests/data/pictures and a settings file holding the last end point L, runs the command line as
# the host would, and draws what the host sent and what the tool wrote into docs/pictures/<name>.svg
# with tovrin-picture.
#
#   scripts/pictures.sh            build the native tool and the picture command, redraw the pictures
#   scripts/pictures.sh --check    draw them into a temporary folder and fail when a committed
#                                  picture differs (the ctest test pictures_up_to_date)
#   --tool PATH --picture PATH     use these programs instead of building them
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

check=0
tool=""
picture=""
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --tool) tool=$2; shift ;;
    --picture) picture=$2; shift ;;
    *) echo "pictures.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [ -z "$tool" ] || [ -z "$picture" ]; then
  scripts/setup.sh build
  cmake --preset native >/dev/null
  cmake --build --preset native --target tovrin tovrin-picture
  tool=${tool:-build/native/tool/tovrin}
  picture=${picture:-build/native/picture/tovrin-picture}
fi
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
picture=$(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")

# name | exchange file | L before the run | command line | the points whose feet end the line
# Every picture shows the same part of the drawing, so that all have one scale and one size. Where
# a line runs between the feet of two points, thin dashed lines lead from the points to its ends.
runs=(
  "r0|r0.txt|30,110|/R0|"
  "r1|r1.txt|30,110|/R1|"
  "r2|r2.txt|30,110|/R2|"
  "r3|r3.txt|40,110|/R3 20 10 200 110|"
  "r3-from-last|r3.txt|30,110|/R3 @ 200 30|"
  "r3-relative|r3-axis.txt|30,40|/R3 @ @150 0|"
  "r3-both-relative|r3.txt|50,110|/R3 @20 0 @0 -80|"
  "r4|r4.txt|20,130|/R4|2 3"
  "r5|r5.txt|20,130|/R5|2 3"
  "r6|r6.txt|20,130|/R6 45|2 3"
  "r7|r7.txt|20,130|/R7|3 4"
  "r8|r8.txt|20,130|/R8|3 4"
  "r9|r9.txt|20,130|/R9 60|3 4"
)
view="-10,-10,230,140"

out=docs/pictures
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ "$check" -eq 1 ]; then out=$work/drawn; fi
mkdir -p "$out"

# The settings file of the line tool: window position, L, colour, line type, width, no presets.
settings() { printf '\xEF\xBB\xBF50\r\n50\r\n%s\r\n%s\r\n0\r\n0\r\n-1\r\n0\r\n' "$1" "$2"; }
# Line 3 and 4 of the settings file after the run: the new L.
last_after() { sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$1" | sed -n '3p;4p' | paste -sd,; }
# Indicated point n of an exchange file, as X,Y.
point() { tr -d '\r' <"$1" | awk -v key="hp$2" '$1 == key { print $2 "," $3 }'; }
# The ends of the last line record (four bare numbers) of an exchange file, as X,Y X,Y.
line_ends() { tr -d '\r' <"$1" | awk 'NF == 4 && $1 ~ /^-?[0-9.]/ { a = $1 "," $2; b = $3 "," $4 } END { print a, b }'; }

for row in "${runs[@]}"; do
  IFS='|' read -r name fixture last cmdline feet <<<"$row"
  host=$work/$name
  mkdir -p "$host"
  cp "$tool" "$host/tovrin"
  cp "tests/data/pictures/$fixture" "$host/JWC_TEMP.TXT"
  settings "${last%,*}" "${last#*,}" >"$host/tovrin.dat"
  read -r -a args <<<"$cmdline"
  (cd "$host" && ./tovrin "${args[@]}")
  guides=()
  if [ -n "$feet" ]; then
    read -r from to <<<"$feet"
    read -r start end <<<"$(line_ends "$host/JWC_TEMP.TXT")"
    guides=(--guide "$(point "tests/data/pictures/$fixture" "$from"),$start"
            --guide "$(point "tests/data/pictures/$fixture" "$to"),$end")
  fi
  "$picture" --title "$cmdline" --last "$last" --last-after "$(last_after "$host/tovrin.dat")" \
    "${guides[@]}" --view "$view" -o "$out/$name.svg" "tests/data/pictures/$fixture" "$host/JWC_TEMP.TXT"
done

if [ "$check" -eq 0 ]; then
  echo "pictures: drew ${#runs[@]} pictures into $out"
  exit 0
fi

stale=()
for f in "$out"/*.svg; do
  if ! cmp -s "$f" "$root/docs/pictures/$(basename "$f")"; then stale+=("$(basename "$f")"); fi
done
for f in "$root"/docs/pictures/*.svg; do
  [ -e "$out/$(basename "$f")" ] || stale+=("$(basename "$f") (no longer drawn)")
done
if [ ${#stale[@]} -gt 0 ]; then
  echo "pictures: out of date in docs/pictures: ${stale[*]}" >&2
  echo "pictures: redraw them with scripts/pictures.sh and commit them" >&2
  exit 1
fi
echo "pictures: all ${#runs[@]} pictures in docs/pictures are up to date"
