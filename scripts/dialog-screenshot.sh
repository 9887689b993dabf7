#!/usr/bin/env bash
# Takes the pictures of the settings dialog for the README and the users' guide: docs/dialog.png at
# 100 % (96 DPI) and docs/dialog-150.png at 150 % (144 DPI), of tovrin.exe from the Windows build,
# under Wine on a virtual X screen, with a few presets in its settings file.
# Usage: scripts/dialog-screenshot.sh   (after scripts/test-windows.sh or a windows build)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build/windows/tool/tovrin.exe
[ -e "$exe" ] || { echo "dialog-screenshot: build the windows preset first" >&2; exit 1; }

if [ "${1:-}" != --on-screen ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-screen
fi

work=$(mktemp -d)
WINEPREFIX="$work/prefix"
export WINEPREFIX
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=wine-scale.sh
. scripts/wine-scale.sh

mkdir "$work/tool"
cp "$exe" "$work/tool/tovrin.exe"
for shot in "96 docs/dialog.png" "144 docs/dialog-150.png"; do
  read -r dpi out <<<"$shot"
  wine_session_at_dpi "$dpi"
  # Window at 20, 20; colour SXF-1, line type ランダム線1, width 15; three presets.
  printf '\xEF\xBB\xBF20\r\n20\r\n0\r\n0\r\n10\r\n10\r\n15\r\n3\r\nC=10 L=10 W=15\r\nC=3 L=0 W=25\r\nC=0 L=19 W=\r\n' \
    >"$work/tool/tovrin.dat"
  wine "$work/tool/tovrin.exe" </dev/null >/dev/null 2>&1 &
  # The dialog is up once Wine has drawn it; there is no other signal to wait for from out here.
  sleep 8
  # Wine's virtual desktop is a plain colour: trimming it leaves the window, frame and caption.
  import -window root "$work/screen.png"
  convert "$work/screen.png" -trim +repage "$out"
  echo "wrote $out at $dpi DPI ($(identify -format '%wx%h' "$out"))"
done
