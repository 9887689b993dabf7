# Sourced by the scripts that run several Windows programs of ours in one Wine session (on an X
# screen, with WINEPREFIX set by the caller and its cleanup trap in place): the environment of
# wine-env.sh, the prefix prepared, and a persistent wineserver with Wine's services started once,
# which spares every program their start. The caller ends the session with `wineserver -k`.
wine_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
. "$wine_scripts/wine-env.sh"
"$wine_scripts/wine-prefix.sh"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
