# Sourced by the scripts that show the settings dialog at a given display scale (the Windows tests,
# the pictures of the dialog), on an X screen of at least 1024 x 768 with WINEPREFIX set by the
# caller and its cleanup trap in place, as for wine-session.sh.
#
# wine_session_at_dpi DPI: starts the Wine session of wine-session.sh, ending a running one first,
# with the screen at DPI dots per inch (96 is 100 %, 144 is 150 %, 192 is 200 %) and Wine's desktop
# at 1024 x 768, wide enough for the dialog at 200 % (about 850 pixels). Wine reads both settings
# only when a session starts: the DPI from LogPixels under HKCU\Control Panel\Desktop (the value
# that winecfg's screen resolution sets), the desktop's size from the Explorer key of
# wine-prefix.sh.
wine_scale_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_session_at_dpi() {
  # shellcheck source=wine-env.sh
  . "$wine_scale_scripts/wine-env.sh"
  "$wine_scale_scripts/wine-prefix.sh"
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f \
    </dev/null >/dev/null 2>&1
  # Ending the server writes the registry out, sooner than waiting for it to end by itself.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  # shellcheck source=wine-session.sh
  . "$wine_scale_scripts/wine-session.sh"
}
