#!/usr/bin/env bash
# Runs a Windows program under Debian's 64-bit Wine, quietly, in a Wine prefix of its own.
#
#   wine-run.sh PROGRAM [ARGS...]   run PROGRAM
#   wine-run.sh --prepare           only make the prefix ready (the Windows tests' first step)
#
# Before the program runs, under a lock on a file beside the prefix (so that programs started
# together wait for one another): the prefix is created if it is not complete, and a Wine
# server for it is started and booted if none is running. The server stays for
# WINE_RUN_PERSIST seconds (default 30) after the last program ends, so the programs of a test
# run share one server: none of them meets a prefix half made or a server on its way out, and
# none pays for creating either. Debian's Wine alone stops the server the moment its last
# program ends, and two programs started together on a new prefix both try to create it.
set -euo pipefail
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if [ ! -x "$wine" ]; then
  echo "wine-run: $wine not found (install the wine64 package)" >&2
  exit 127
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export DISPLAY=""
ready="$WINEPREFIX/.wine-run-ready"  # written once the prefix is complete

mkdir -p "$WINEPREFIX"
exec 9>>"$WINEPREFIX.lock"
if ! flock -w 600 9; then
  echo "wine-run: waited 600 s for the lock $WINEPREFIX.lock" >&2
  exit 1
fi
# Everything started while the lock is held gets neither the lock's descriptor (a server that
# kept it would hold the lock as long as it runs) nor the caller's output streams (a server or
# one of Wine's own background programs would keep a caller's pipe open after the program ended).
started=0
if "$wineserver" "-p${WINE_RUN_PERSIST:-30}" 9>&- </dev/null >/dev/null 2>&1; then
  started=1  # a new server; otherwise one is running already
fi
if [ $started = 1 ] || [ ! -e "$ready" ]; then
  # Creates the prefix if needed and starts Wine's own background programs on the new server.
  if ! "$wine" wineboot --init 9>&- </dev/null >/dev/null 2>&1; then
    echo "wine-run: Wine could not make the prefix $WINEPREFIX ready" >&2
    exit 1
  fi
  touch "$ready"
fi
exec 9>&-

if [ "${1:-}" = "--prepare" ]; then
  exit 0
fi
exec "$wine" "$@"
