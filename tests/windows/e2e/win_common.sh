# Shared by the Windows package and end-to-end tests (sourced): the tests' own wine prefix and
# small helpers. Needs VELTO_WIN_DIR from CTest.
set -euo pipefail
: "${VELTO_WIN_DIR:?run through CTest}"
export WINEPREFIX=$VELTO_WIN_DIR/prefix
export WINEDEBUG=-all
# No browser, no .NET or Gecko installers, and no menu entries written into the host's HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
drive_c=$WINEPREFIX/drive_c
instalado="$drive_c/Program Files/Velto"
ajustes="$drive_c/ProgramData/Velto/velto.ini"
acceso="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velto.lnk"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A Unix path as wine's Z: drive sees it.
winpath() {
    local p
    p=$(readlink -m "$1")
    printf 'Z:%s' "${p//\//\\}"
}

# A wine program run to its end; its exit code is the function's. Output goes to the test's log.
wine_run() {
    "$wine" "$@" </dev/null >>"$VELTO_WIN_DIR/wine.log" 2>&1
}

# One wineserver for the whole test, so the programs start fast; it goes with the test.
wine_server() {
    mkdir -p "$VELTO_WIN_DIR"
    wineserver -p30 </dev/null >/dev/null 2>&1
    trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
}

# Waits until an X window whose title matches the pattern is on screen; prints its id.
wait_window() {
    local pattern=$1 seconds=${2:-60} id
    for ((i = 0; i < seconds * 5; i++)); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}
