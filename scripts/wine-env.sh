# Sourced by the Wine scripts: the environment in which every Windows program of ours runs under
# Wine, in tests and by hand alike.
#
# - No debug chatter, and no offer to download Mono or Gecko (we need neither); no menu entries
#   or file associations written into the home folder.
# - The Japanese ANSI code page (932), as on our users' machines. The native build reads files
#   without a byte-order mark as CP932 too, so both builds see the same text. Wine takes the code
#   page from the Unix locale, which therefore has to exist (scripts/setup.sh windows makes it).
#   Keeping one code page for every run also keeps Wine from rewriting its font links, which it
#   does whenever the code page differs from the previous run's.
# - A prefix of our own: the caller's WINEPREFIX when set (the test scripts make a throw-away one),
#   otherwise one per user in the temporary folder, prepared on first use.
export WINEDEBUG="${TOVRIN_WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="${TMPDIR:-/tmp}/tovrin-wine-$(id -u)"
fi
