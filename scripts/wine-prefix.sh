#!/usr/bin/env bash
# Prepares the Wine prefix named by WINEPREFIX (see wine-env.sh) for our programs, once: a fresh
# Windows folder, Wine's own fonts, a Japanese font behind Tahoma, a virtual desktop and no crash
# dialog. Later calls return at once. Safe to call from several test processes at the same time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"

ready="$WINEPREFIX/.tovrin-ready"
[ -e "$ready" ] && exit 0

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -e "$ready" ] && exit 0

echo "wine-prefix: preparing $WINEPREFIX" >&2
# wineboot complains about the missing 32-bit half (syswow64\rundll32.exe); our programs are 64-bit.
wine wineboot -i </dev/null >/dev/null 2>&1 || true
[ -d "$WINEPREFIX/drive_c/windows" ] || { echo "wine-prefix: wineboot made no prefix" >&2; exit 1; }

# Debian's Wine does not pick up its own fonts (Tahoma, Marlett for the caption buttons, ...) from
# the package's data folder; placed in the prefix's Fonts folder they are found.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*.ttf; do
  [ -e "$f" ] && cp -n "$f" "$fonts/"
done

# Wine's Tahoma has no Japanese glyphs. Windows links Tahoma to a Japanese font (MS UI Gothic) for
# the characters that Tahoma lacks; here the link names the Japanese font that fontconfig offers
# (fonts-ipafont-gothic or fonts-noto-cjk). Wine matches the link by file name and family.
cjk_file=""
cjk_family=""
for want in IPAGothic "Noto Sans CJK JP"; do
  file=$(fc-list -f '%{file}\n' "$want" 2>/dev/null | head -n 1 || true)
  if [ -n "$file" ]; then
    # Wine knows a font by the file behind any link (Debian links the IPA font under another name).
    cjk_file=$(basename "$(readlink -f "$file")")
    cjk_family=$want
    break
  fi
done
if [ -z "$cjk_file" ]; then
  echo "wine-prefix: no Japanese font found (install fonts-ipafont-gothic)" >&2
  exit 1
fi
# Wine may start its server here; it must not hold on to our caller's output.
reg() { wine reg "$@" </dev/null >/dev/null 2>&1; }
links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
reg add "$links" /v Tahoma /t REG_MULTI_SZ /d "$cjk_file,$cjk_family" /f

# Windows open on a virtual desktop that Wine draws itself, frames and captions included: without
# a window manager on the X screen there would be no caption, and the screen looks the same on
# every machine.
reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f
reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 800x600 /f

# A crashing program must end, not wait for someone to close Wine's crash dialog.
reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f

# Let this Wine session end, so that the next one starts with the settings above (the desktop
# above all, which Wine sets up once per session).
wineserver -w

touch "$ready"
echo "wine-prefix: ready (Japanese font: $cjk_family, $cjk_file)" >&2
