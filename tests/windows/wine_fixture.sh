#!/usr/bin/env bash
# One wineserver for the Windows tests: start (kept for 600 s of idleness, prefix made ready)
# or stop. Its output goes to a log file: a wineserver holding CTest's pipe would make CTest wait.
set -euo pipefail
: "${WINEPREFIX:?}"
log="$WINEPREFIX.log"
case "${1:-}" in
start)
    mkdir -p "$WINEPREFIX"
    # A server left running in this prefix (a previous run within its idle time) serves as well.
    wineserver -p600 </dev/null >>"$log" 2>&1 || true
    wineboot -i </dev/null >>"$log" 2>&1
    ;;
stop)
    wineserver -k </dev/null >>"$log" 2>&1 || true
    ;;
*)
    echo "usage: wine_fixture.sh start|stop" >&2
    exit 2
    ;;
esac
